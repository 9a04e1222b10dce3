// Counting a list of 1,000,000 codes (12 MB) as the codes screens do, against `wc -l` on the
// same file in the same run; and the memory the count takes.
//
//   build-kit/setup/payment/count_numbers_bench [runs]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/number_list.h"

namespace {

constexpr int kCodes = 1000000;

// Works on a copy because sorting reorders it. With 9 runs this picks the fifth value, with an
// even number the upper of the middle two; the list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The peak so far, in KB on Linux. It never falls, so a difference shows only growth past the
// earlier peak.
long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 and is raised to 1, so Median has a value to pick.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const auto dir = std::filesystem::temp_directory_path() / "paxly-count-bench";
  std::filesystem::create_directories(dir);
  const auto file = dir / "TABS10.LST";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // T, nine digits, CR and LF take 12 characters, 13 with the closing zero.
    char line[16];
    for (int i = 0; i < kCodes; ++i) {
      std::snprintf(line, sizeof line, "T%09d\r\n", i);  // 12 bytes a code
      out << line;
    }
  }
  // Read once the file is written, so that making it is not counted. wc runs in a child process,
  // which RUSAGE_SELF leaves out.
  const long rss_before = MaxRssKb();
  std::vector<double> ours, wc;
  std::int32_t counted = 0;
  const std::string command = "wc -l < '" + file.string() + "' > /dev/null";
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    counted = paxly::CountNumbers(file);
    ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 1;
    wc.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const long rss_after = MaxRssKb();
  std::printf("file: %d codes, %ju bytes; %d runs each, alternating\n", kCodes,
              static_cast<std::uintmax_t>(std::filesystem::file_size(file)), runs);
  std::printf("CountNumbers: %d numbers, median %.1f ms\n", counted, Median(ours));
  std::printf("wc -l (with its fork and exec): median %.1f ms\n", Median(wc));
  std::printf("peak memory grew by %ld KB while counting\n", rss_after - rss_before);
  std::filesystem::remove_all(dir);
  // A wrong count fails the run, however fast it was.
  return counted == kCodes ? 0 : 1;
}
