// Benchmark, not a test: redeeming the last code of a long number list.
//
//   match_and_remove_bench [CODES] [RUNS] [DIR]
//
// Writes a list of CODES ten-character codes (one per line, CR LF: 12 bytes a line; default
// 1,000,000, 12 MB) in DIR (default the system's temporary directory), then RUNS times
// (default 10) takes its last code out with the door's MatchAndRemove and, on a fresh copy
// of the same list, with one pass of `grep -vx CODE LIST > NEW && mv NEW LIST`; prints the
// medians and their ratio. Both start from a list in the page cache. MatchAndRemove flushes
// the new list to the disk before its rename; grep and mv do not.
//
// Then the peak resident memory of MatchAndRemove alone (VmHWM after resetting it through
// /proc/self/clear_refs) for lists of 10^5, 10^6 and 10^7 codes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "common/shared_file.h"
#include "door/codes/code_lists.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string CodeName(long n) {
  char name[16];
  std::snprintf(name, sizeof name, "%010ld", n * 7919 % 10000000000L);
  return name;
}

// The list, and the code on its last line.
std::string WriteList(const fs::path& path, long codes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string chunk;
  std::string last;
  for (long n = 0; n < codes; ++n) {
    last = CodeName(n);
    chunk += last + "\r\n";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
  return last;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return -1;
}

void Warm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
  }
}

}  // namespace

// One MatchAndRemove of the last code of a list of `codes` codes, and the process's peak
// resident memory before and during it.
int MeasureMemory(long codes, const fs::path& dir) {
  const fs::path list = dir / "TABS10.LST";
  const std::string code = WriteList(list, codes);
  Warm(list);
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const long before = StatusKb("VmHWM:");
  paxly::SilentFileProblemReporter reporter;
  paxly::SystemWaitClock wait_clock;
  std::int32_t left = 0;
  if (!paxly::MatchAndRemove({dir, "1", reporter, wait_clock}, "TABS10.LST", code, left)) return 1;
  std::printf("peak resident memory, %8ld codes: %ld kB during the call (%ld kB before it)\n",
              codes, StatusKb("VmHWM:"), before);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--memory") {
    return MeasureMemory(std::atol(argv[2]), argv[3]);
  }
  const long codes = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  const fs::path dir = (argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) /
                       ("paxly-codes-bench-" + std::to_string(std::random_device{}() % 1000000));
  fs::create_directories(dir);
  const fs::path master = dir / "MASTER.LST";
  const fs::path list = dir / "TABS10.LST";
  const std::string last = WriteList(master, codes);
  paxly::SilentFileProblemReporter reporter;
  paxly::SystemWaitClock wait_clock;
  const paxly::ListAccess access{dir, "1", reporter, wait_clock};

  std::vector<double> door;
  std::vector<double> grep;
  const std::string command = "cd '" + dir.string() + "' && grep -vx \"$(printf '" + last +
                              "\\r')\" TABS10.LST > NEW && mv NEW TABS10.LST";
  for (int run = 0; run < runs; ++run) {
    fs::copy_file(master, list, fs::copy_options::overwrite_existing);
    Warm(list);
    std::int32_t left = 0;
    Clock::time_point start = Clock::now();
    const bool found = paxly::MatchAndRemove(access, "TABS10.LST", last, left);
    door.push_back(MillisSince(start));
    if (!found || left != codes - 2) {
      std::cerr << "MatchAndRemove did not take the last code\n";
      return 1;
    }

    fs::copy_file(master, list, fs::copy_options::overwrite_existing);
    Warm(list);
    start = Clock::now();
    if (std::system(command.c_str()) != 0) {
      std::cerr << "grep pass failed\n";
      return 1;
    }
    grep.push_back(MillisSince(start));
    if (fs::file_size(list) != fs::file_size(master) - last.size() - 2) {
      std::cerr << "grep did not drop the last line\n";
      return 1;
    }
  }
  std::printf("list: %ld codes, %ju bytes, in %s\n", codes,
              static_cast<std::uintmax_t>(fs::file_size(master)), dir.c_str());
  std::printf("MatchAndRemove, last code: median %.1f ms (min %.1f, max %.1f) of %d\n",
              Median(door), *std::min_element(door.begin(), door.end()),
              *std::max_element(door.begin(), door.end()), runs);
  std::printf("grep -vx && mv:            median %.1f ms (min %.1f, max %.1f) of %d\n",
              Median(grep), *std::min_element(grep.begin(), grep.end()),
              *std::max_element(grep.begin(), grep.end()), runs);
  std::printf("ratio: %.2f\n", Median(door) / Median(grep));

  // Each size in a fresh process of its own, so no earlier run's memory is counted.
  for (const char* size : {"100000", "1000000", "10000000"}) {
    const std::string memory = std::string(argv[0]) + " --memory " + size + " '" + dir.string() + "'";
    if (std::system(memory.c_str()) != 0) return 1;
  }
  fs::remove_all(dir);
  return 0;
}
