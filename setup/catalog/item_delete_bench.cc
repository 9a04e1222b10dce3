// How long deleting one item from a full category takes, against copying the same file with
// cp in the same run: the delete reads every record once and writes the packed file once, so
// it should cost about one copy.
//
// Each round copies a master file of 32,767 items (51 MB) to ITEMS_B.DAT with cp (timed),
// then deletes one item from it (timed). The delete flushes the packed file to the disk
// before renaming it over the old one, which cp does not do, so each round also times cp
// followed by `sync FILE` of the copy: the same work with the same durability. Prints every
// round and the medians.
//
//   build-catalog/setup/catalog/item_delete_bench [rounds] [directory]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "platform/environment.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<std::uint8_t> FullCategory() {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(paxly::kMaxItemsPerCategory) * paxly::kItemRecordSize);
  for (std::int32_t p = 0; p < paxly::kMaxItemsPerCategory; ++p) {
    paxly::ItemRecord item = paxly::ItemRecord::New(p);
    item.Description = "Item " + std::to_string(p + 1);
    item.ItemCost = 10 + p % 100;
    item.MaxQuantity = 1;
    for (auto& line : item.DetailLines) line = std::string(50, 'x');
    const auto record = item.Encode();
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::filesystem::path base =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  const std::filesystem::path dir = base / "paxly-delete-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path master = dir / "MASTER.DAT";
  const std::filesystem::path target = dir / paxly::ItemFileName('B');
  paxly::RewriteFile(master, paxly::ConstByteSpan(FullCategory()));

  paxly::SilentFileProblemReporter reporter;
  paxly::SystemWaitClock clock;
  paxly::ItemFiles files(dir, reporter, clock);
  const paxly::Environment env = paxly::CurrentEnvironment();
  std::vector<double> copies, synced_copies, deletes;
  std::printf("file: %s, %lld bytes, %d items\n", target.c_str(),
              static_cast<long long>(std::filesystem::file_size(master)),
              paxly::kMaxItemsPerCategory);
  for (int r = 0; r < rounds; ++r) {
    std::filesystem::remove(target);
    const auto copy_start = Clock::now();
    const paxly::ProcessStatus copied =
        paxly::RunProgram({"cp", master.string(), target.string()}, -1, env);
    const auto copy_end = Clock::now();
    if (!copied.Succeeded()) {
      std::fprintf(stderr, "cp failed: %s\n", copied.error.c_str());
      return 1;
    }
    const std::filesystem::path synced = dir / "SYNCED.DAT";
    std::filesystem::remove(synced);
    const auto synced_start = Clock::now();
    const bool synced_ok =
        paxly::RunProgram({"cp", master.string(), synced.string()}, -1, env).Succeeded() &&
        paxly::RunProgram({"sync", synced.string()}, -1, env).Succeeded();
    const auto synced_end = Clock::now();
    if (!synced_ok) {
      std::fprintf(stderr, "cp and sync failed\n");
      return 1;
    }
    std::filesystem::remove(synced);
    // Alternate the position: the first, the middle and the last item all pass the whole file.
    const std::int32_t position = (r % 3) * (paxly::kMaxItemsPerCategory / 2);
    const auto delete_start = Clock::now();
    files.DeleteItem('B', std::min(position, paxly::kMaxItemsPerCategory - 1));
    const auto delete_end = Clock::now();
    if (files.CountItems('B') != paxly::kMaxItemsPerCategory - 1) {
      std::fprintf(stderr, "delete left the wrong count\n");
      return 1;
    }
    copies.push_back(Seconds(copy_end - copy_start));
    synced_copies.push_back(Seconds(synced_end - synced_start));
    deletes.push_back(Seconds(delete_end - delete_start));
    std::printf("round %d: cp %.3f s, cp+sync %.3f s, delete item %d %.3f s\n", r + 1,
                copies.back(), synced_copies.back(), position + 1, deletes.back());
  }
  const double copy = Median(copies), synced_copy = Median(synced_copies), del = Median(deletes);
  std::printf("median of %d: cp %.3f s, cp+sync %.3f s, delete %.3f s\n", rounds, copy,
              synced_copy, del);
  std::printf("delete / cp = %.2f, delete / (cp+sync) = %.2f\n", del / copy, del / synced_copy);
  std::filesystem::remove_all(dir);
  return 0;
}
