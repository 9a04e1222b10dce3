// Benchmark, not a test: peak memory of whole visits of the door, from /usr/bin/time -v
// (Debian package "time").
//
// Two scripted visits of the real paxly, the caller on a loopback TCP connection and the
// sysop's console on a pseudo-terminal:
//   1. the demo store: the main menu, its help, category A in the brief view with its help,
//      an item tagged, another item's details, back to the menu, and quitting with the
//      basket's confirmation;
//   2. the demo store with category A holding 32,767 items: every one of its 2,185 brief
//      pages, then back to the menu and quit.
// Both figures are the "Maximum resident set size" of the door process.
//
//   bench_visit_memory

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bench/demo_visit.h"

namespace {

using namespace paxly::bench;

constexpr const char* kTime = "/usr/bin/time";
constexpr int kLargeCategory = 32767;
constexpr int kPageItems = 15;
constexpr int kSkipBatch = 100;  // keys in flight, well inside the door's 1024-byte ring
constexpr Millis kQuiet{250};

void Press(Visit& v, const std::string& key, const std::string& text) {
  const std::size_t from = v.CallerBytes().size();
  v.Send(key);
  v.WaitForBytes(text, from);
  v.Settle(kQuiet);
}

void Shop(Visit& v) {
  Press(v, "?", "Pick a category letter");          // MAIN.HLP
  std::size_t from = v.CallerBytes().size();
  v.Send(" ");
  WaitMenuReady(v, from);
  Press(v, "a", "rief descriptions");
  Press(v, "b", "Brief shows fifteen items");         // CATEGORY.HLP
  Press(v, " ", "etails on an item");
  Press(v, "b", "Enter the Item Number you want to Buy");
  Press(v, "1\r", "etails on an item");
  Press(v, "d", "Enter the Item Number you want details on");
  Press(v, "2\r", "Gold membership, one year");
  Press(v, "q", "etails on an item");
  from = v.CallerBytes().size();
  v.Send("q");
  WaitMenuReady(v, from);
  Press(v, "Q", "Quit NOW WITHOUT ordering");
  v.Send("Y");
}

void PageThroughAll(Visit& v) {
  Press(v, "a", "rief descriptions");
  Press(v, "b", "Brief shows fifteen items");
  Press(v, " ", BenchItemText(kPageItems));
  const int pages = (kLargeCategory + kPageItems - 1) / kPageItems;
  for (int page = 1; page < pages;) {
    const int n = std::min(kSkipBatch, pages - page);
    page += n;
    const std::size_t from = v.CallerBytes().size();
    v.Send(std::string(static_cast<std::size_t>(n), 'M'));
    v.WaitForBytes(BenchItemText(std::min(page * kPageItems, kLargeCategory)), from);
  }
  v.Settle(kQuiet);
  const std::size_t from = v.CallerBytes().size();
  v.Send("q");
  WaitMenuReady(v, from);
  v.Send("Q");
}

// The "Maximum resident set size (kbytes)" line of time -v's report.
long MaxRssKb(const std::filesystem::path& report) {
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("Maximum resident set size (kbytes):");
    if (at != std::string::npos) return std::stol(line.substr(line.find(':', at) + 1));
  }
  throw std::runtime_error("no maximum resident set size in " + report.string());
}

long Run(bool large) {
  TempDir dir("paxly-bench-memory-");
  WriteBenchStore(dir.Path());
  if (large) WriteBenchItems(dir.Path(), 'A', kLargeCategory);
  const std::filesystem::path report = dir.Path() / "time.txt";
  Visit visit(dir.Path());
  visit.Start(DoorOptions(PAXLY_PATH, dir.Path(), {kTime, "-v", "-o", report.string()}));
  ToMainMenu(visit);
  if (large) {
    PageThroughAll(visit);
  } else {
    Shop(visit);
  }
  if (!visit.WaitExit()) throw std::runtime_error("the door did not end");
  return MaxRssKb(report);
}

}  // namespace

int main() {
  if (!HaveProgram(kTime)) {
    std::cerr << "bench_visit_memory: " << kTime << " is missing (Debian package \"time\")\n";
    return 1;
  }
  try {
    const long shop = Run(false);
    const long large = Run(true);
    std::printf("peak memory of a whole visit (maximum resident set size, /usr/bin/time -v):\n");
    std::printf("  demo store, browse, tag, details, quit:          %6ld KiB\n", shop);
    std::printf("  all 2185 brief pages of a 32,767-item category:  %6ld KiB\n", large);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_visit_memory: " << e.what() << "\n";
    return 1;
  }
}
