// record_order_bench: the door's own time to record one order with a full basket (15 lines)
// on a remote Wildcat 4.xx visit: the node files rewritten, then the receipt, the notice, the
// batch file, PAXLY.LOG, the custom log and SYSOP.CHG. The recording box's pauses (5 seconds
// an order) are skipped, so the figure is what the door itself spends. Runs 20 orders, then
// 20 more on a generic board (no node files) for comparison, in the directory given or a
// fresh one under the system's temporary directory, and prints the medians.
//
//   record_order_bench [DIRECTORY]

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <vector>

#include "door/record/record_order.h"
#include "door/record/sample_order.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 20;

// Microseconds of RecordOrder for kRuns orders of 15 lines, sorted.
std::vector<double> Time(paxly::sample::SampleDoor& door) {
  std::vector<double> micros;
  for (int run = 0; run < kRuns; ++run) {
    door.FillBasket(15);
    door.CardPayment("Bench Payer");
    const auto start = std::chrono::steady_clock::now();
    paxly::RecordOrder(door.store(), door.payment(), {});
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  return micros;
}

void Report(const char* what, const std::vector<double>& micros) {
  std::cout << what << ": median " << (micros[kRuns / 2 - 1] + micros[kRuns / 2]) / 2
            << " us, min " << micros.front() << " us, max " << micros.back() << " us\n";
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? fs::path(argv[1])
                                : fs::temp_directory_path() /
                                      ("paxly-record-bench-" +
                                       std::to_string(std::random_device{}() % 1000000));
  fs::create_directories(dir);
  {
    std::ofstream log_template(dir / "LOG.DAT", std::ios::binary);
    log_template << "@DATE@ @CALLER@ @NUMB@ @ITEM01@ @QUAN01@ @ITEM15@ @QUAN15@ @TOTAL@\r\n"
                    "@STREET@ @CITY@ @STATE@ @ZIP@ @PHONE@ @SUBTTL@ @TAX@ @SHT@\r\n";
  }
  std::cout << "record_order_bench: " << kRuns << " orders of 15 lines each, pauses skipped\n";
  paxly::sample::SampleDoor wildcat(dir, "1", "BENCH CALLER");
  wildcat.UseWildcat4Node(dir);
  Report("  Wildcat 4, node files rewritten", Time(wildcat));
  paxly::sample::SampleDoor generic(dir, "2", "BENCH CALLER");
  Report("  generic board, order files only", Time(generic));
  std::cout << "  PAXLY.LOG now " << fs::file_size(dir / "PAXLY.LOG") << " bytes in " << dir
            << "\n";
  if (argc <= 1) fs::remove_all(dir);
  return 0;
}
