// Benchmark, not a test: the door's CPU for one scripted visit against the number of other
// files in the store directory.
//
// A board's store directory gains files per node and per day (GUESTLOG.<node>, node
// configurations, batch files, day files), and every name the door looks for is matched
// without regard to case. Here the demo store gets 0, 1,000, 10,000 and 30,000 extra empty
// files, then the real paxly plays the same visit on each: to the main menu, "?" three times,
// the display type box ("a"), the category help ("b"), the brief view, back to the menu
// ("q"), quit ("Q"). The figure is the door's user plus system CPU over the whole visit, from
// its rusage (wait4), so the pauses the door sleeps through cost nothing.
//
// The first visit to a fresh store creates the node's files and the missing item files (nine
// new names, each a change of the directory that the next lookup must read again); a board's
// store has them after its first visit. So each size gets a fresh store and a first visit,
// shown on its own, then `runs` visits to the same store: their median, and its ratio to the
// empty store's.
//
//   bench_store_size [runs]   (default 5 visits per size after the first, about 6 s each)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/demo_visit.h"
#include "bench/proc_stats.h"

namespace {

using namespace paxly::bench;

constexpr int kStoreSizes[] = {0, 1000, 10000, 30000};

// `count` empty files named like a busy board's per-node files, none of them one the door
// looks for.
void AddExtraFiles(const std::filesystem::path& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "NODE%05d.XTR", i);
    std::ofstream(dir / name);
  }
}

double OneVisit(const std::filesystem::path& dir) {
  Visit visit(dir);
  visit.Start(DoorOptions(PAXLY_PATH, dir));
  ToMainMenu(visit);
  for (int i = 0; i < 3; ++i) {
    const std::size_t from = visit.CallerBytes().size();
    visit.Send("?");
    WaitMenuReady(visit, from);
  }
  const struct {
    const char* key;
    const char* until;
  } steps[] = {{"a", "Pick One "},
               {"b", "Brief shows fifteen items"},
               {" ", "Pick One "},
               {"q", "Pick One JOHN "}};
  for (const auto& step : steps) {
    const std::size_t from = visit.CallerBytes().size();
    visit.Send(step.key);
    visit.WaitForBytes(step.until, from);
    visit.Settle(Millis{250});
  }
  visit.Send("Q");
  if (visit.WaitExit() != 0) throw std::runtime_error("the visit did not end cleanly");
  return visit.CpuSeconds();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    std::printf("door CPU (user + system) per scripted visit: the first to a fresh store, then "
                "the median of %d more\n", runs);
    double empty = 0, empty_first = 0;
    for (int extra : kStoreSizes) {
      TempDir dir("paxly-bench-size-");
      WriteBenchStore(dir.Path());
      std::filesystem::remove(dir.Path() / "MAIN.HLP");
      AddExtraFiles(dir.Path(), extra);
      const double first = OneVisit(dir.Path());
      std::vector<double> cpu;
      for (int r = 0; r < runs; ++r) cpu.push_back(OneVisit(dir.Path()));
      const Summary m = Summarize(cpu);
      if (extra == 0) {
        empty = m.median;
        empty_first = first;
      }
      std::printf("  %6d extra files: first %7.1f ms (%5.2f x empty's)   then median %7.1f ms "
                  "(min %.1f, max %.1f)  %.2f x empty's\n",
                  extra, first * 1e3, empty_first > 0 ? first / empty_first : 0.0,
                  m.median * 1e3, m.min * 1e3, m.max * 1e3, empty > 0 ? m.median / empty : 0.0);
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_store_size: " << e.what() << "\n";
    return 1;
  }
}
