// How long paxcat takes to export and to import a full category, against copying the item
// file with cp and flushing the copy (what a crash-safe replace has to do at least), and how
// much memory each run takes, for a small and a full category: the peak should not grow with
// the number of items.
//
// Each round copies a master file of 32,767 items (51 MB) to ITEMS_B.DAT with cp and `sync
// FILE` (timed), runs `paxcat export B > sheet.csv` (timed), flushes the sheet (not timed),
// runs `paxcat import sheet.csv` (timed), and checks the item file came back byte for byte. The peak resident size of each
// paxcat run is measured by /usr/bin/time. Prints every round and the medians.
//
//   build/setup/paxcat/paxcat_bench [rounds] [directory] [keep]
//
// With "keep" the directory (the full category and its sheet) is left for a closer look.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "common/test_temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  bool ok = false;
  double seconds = 0;
  long peak_kb = 0;
};

// Runs argv in `dir` with standard output to `out` (or inherited), timed, with its peak RSS.
// The peak comes from /usr/bin/time (Debian `time`), whose own small process is what the
// program is started from: wait4() on a child of this process would count this process's
// peak too (the child starts as its copy, and the kernel keeps the larger figure).
Run Exec(std::vector<std::string> argv, const std::filesystem::path& dir,
         const std::filesystem::path& out = {}) {
  const std::filesystem::path peak_file = dir / "peak.txt";
  argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peak_file.string()});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  if (!out.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  Run run;
  if (spawned == 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::ifstream peak(peak_file);
  peak >> run.peak_kb;
  std::filesystem::remove(peak_file);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<std::uint8_t> Category(std::int32_t count) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(count) * paxly::kItemRecordSize);
  for (std::int32_t p = 0; p < count; ++p) {
    paxly::ItemRecord item = paxly::ItemRecord::New(p);
    item.Description = "Item " + std::to_string(p + 1) + ", boxed";
    item.ItemCost = 10 + p % 100 + 0.99;
    item.MaxQuantity = 1;
    for (auto& line : item.DetailLines) line = std::string(50, 'x');
    item.DetailLines[9].back() = ' ';  // the detail editor keeps line 10's last cell blank
    const auto record = item.Encode();
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path base =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  const std::filesystem::path paxcat = std::filesystem::canonical("/proc/self/exe").parent_path() / "paxcat";
  const std::filesystem::path dir = base / "paxly-paxcat-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path master = dir / "MASTER.DAT";
  const std::filesystem::path target = dir / paxly::ItemFileName('B');
  const std::vector<std::uint8_t> full = Category(paxly::kMaxItemsPerCategory);
  paxly::RewriteFile(master, paxly::ConstByteSpan(full));
  std::printf("file: %s, %zu bytes, %d items\n", target.c_str(), full.size(),
              paxly::kMaxItemsPerCategory);

  std::vector<double> synced_copies, exports, imports;
  long export_peak = 0, import_peak = 0;
  for (int r = 0; r < rounds; ++r) {
    std::filesystem::remove(target);
    const Run cp = Exec({"cp", master.string(), target.string()}, dir);
    const Run sync = Exec({"sync", target.string()}, dir);
    const Run out = Exec({paxcat.string(), "export", "B"}, dir, dir / "sheet.csv");
    // Not timed: the sheet the export left in the cache goes to the disk first. Else the
    // import's flush pays for it too (ext4 writes it out with the import's journal commit:
    // 45-52 ms instead of 33-34 on the machine of the figures in the README).
    const Run settle = Exec({"sync", (dir / "sheet.csv").string()}, dir);
    const Run in = Exec({paxcat.string(), "import", "sheet.csv"}, dir);
    if (!cp.ok || !sync.ok || !out.ok || !settle.ok || !in.ok) {
      std::fprintf(stderr, "a run failed\n");
      return 1;
    }
    if (paxly::testing::ReadBytes(target) != full) {
      std::fprintf(stderr, "the import did not give the file back byte for byte\n");
      return 1;
    }
    synced_copies.push_back(cp.seconds + sync.seconds);
    exports.push_back(out.seconds);
    imports.push_back(in.seconds);
    export_peak = std::max(export_peak, out.peak_kb);
    import_peak = std::max(import_peak, in.peak_kb);
    std::printf("round %d: cp+sync %.3f s, export %.3f s (%ju bytes of CSV), import %.3f s\n",
                r + 1, synced_copies.back(), exports.back(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(dir / "sheet.csv")),
                imports.back());
  }
  const double base_time = Median(synced_copies);
  std::printf("median of %d: cp+sync %.3f s, export %.3f s, import %.3f s\n", rounds, base_time,
              Median(exports), Median(imports));
  std::printf("export / (cp+sync) = %.2f, import / (cp+sync) = %.2f\n",
              Median(exports) / base_time, Median(imports) / base_time);

  // The same runs on a category of 100 items: the peak memory should be the same.
  paxly::RewriteFile(target, paxly::ConstByteSpan(Category(100)));
  const Run small_out = Exec({paxcat.string(), "export", "B"}, dir, dir / "sheet.csv");
  const Run small_in = Exec({paxcat.string(), "import", "sheet.csv"}, dir);
  std::printf("peak RSS: export %ld KB (100 items %ld KB), import %ld KB (100 items %ld KB)\n",
              export_peak, small_out.peak_kb, import_peak, small_in.peak_kb);
  if (argc > 3 && std::string(argv[3]) == "keep") {
    paxly::RewriteFile(target, paxly::ConstByteSpan(full));
    Exec({paxcat.string(), "export", "B"}, dir, dir / "sheet.csv");
  } else {
    std::filesystem::remove_all(dir);
  }
  return 0;
}
