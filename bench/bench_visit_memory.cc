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
// Both figures are the "Maximum resident set size" of the door process. For the first visit
// also the door's anonymous memory (RssAnon of /proc/<pid>/status: heap, stacks and the
// libraries' written pages, nothing a file holds) at the main menu, once with the sysop's
// console and once headless (TERM=dumb), as a board without a console runs it.
//
//   bench_visit_memory

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "bench/demo_visit.h"
#include "bench/proc_stats.h"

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

// A "Name:   123 kB" line of /proc/<pid>/status, in KiB.
long StatusKb(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
  }
  throw std::runtime_error("no " + name + " in /proc/" + std::to_string(pid) + "/status");
}

struct Figures {
  long peak_kb = 0;
  long anon_at_menu_kb = 0;
};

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

Figures Run(bool large, bool headless = false) {
  TempDir dir("paxly-bench-memory-");
  WriteBenchStore(dir.Path());
  if (large) WriteBenchItems(dir.Path(), 'A', kLargeCategory);
  const std::filesystem::path report = dir.Path() / "time.txt";
  Visit visit(dir.Path());
  VisitOptions options = DoorOptions(PAXLY_PATH, dir.Path(), {kTime, "-v", "-o", report.string()});
  if (headless) options.env["TERM"] = "dumb";
  visit.Start(options);
  ToMainMenu(visit);
  Figures figures;
  const std::optional<int> door = FirstChild(visit.Pid());
  if (!door) throw std::runtime_error("no door process under time");
  figures.anon_at_menu_kb = StatusKb(*door, "RssAnon");
  if (large) {
    PageThroughAll(visit);
  } else {
    Shop(visit);
  }
  if (!visit.WaitExit()) throw std::runtime_error("the door did not end");
  figures.peak_kb = MaxRssKb(report);
  return figures;
}

}  // namespace

int main() {
  if (!HaveProgram(kTime)) {
    std::cerr << "bench_visit_memory: " << kTime << " is missing (Debian package \"time\")\n";
    return 1;
  }
  try {
    const Figures shop = Run(false);
    const Figures large = Run(true);
    const Figures headless = Run(false, true);
    std::printf("peak memory of a whole visit (maximum resident set size, /usr/bin/time -v):\n");
    std::printf("  demo store, browse, tag, details, quit:          %6ld KiB\n", shop.peak_kb);
    std::printf("  all 2185 brief pages of a 32,767-item category:  %6ld KiB\n", large.peak_kb);
    std::printf("  the first, headless (TERM=dumb):                 %6ld KiB\n", headless.peak_kb);
    std::printf("anonymous memory of the door at the main menu (RssAnon):\n");
    std::printf("  with the sysop's console:                        %6ld KiB\n",
                shop.anon_at_menu_kb);
    std::printf("  headless:                                        %6ld KiB\n",
                headless.anon_at_menu_kb);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_visit_memory: " << e.what() << "\n";
    return 1;
  }
}
