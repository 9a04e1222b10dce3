// Benchmark, not a test: the CPU a door uses while it waits at a key prompt.
//
// Starts the link driver (at its menu line) and the real paxly on the demo store (at its main
// menu) side by side, each with the caller on a loopback TCP connection and the sysop's
// console on a pseudo-terminal, lets both wait for the given real seconds (default 60) and
// reads their CPU time from /proc before and after: utime + stime of /proc/<pid>/stat (clock
// ticks) and the finer on-CPU nanoseconds of /proc/<pid>/schedstat.
//
//   bench_idle_cpu [seconds]

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bench/demo_visit.h"
#include "bench/proc_stats.h"

namespace {

using namespace paxly::bench;

constexpr Millis kPumpSlice{100};

struct Idler {
  std::string name;
  Visit* visit;
  CpuTime before;
  CpuTime after;
  std::size_t bytes_before = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  try {
    TempDir link_dir("paxly-bench-idle-link-");
    WriteBenchStore(link_dir.Path());
    Visit link(link_dir.Path());
    VisitOptions link_options;
    link_options.program = LINK_DRIVER_PATH;
    link_options.args = {"door.cfg"};
    link.Start(link_options);
    link.WaitForText("Link driver:");
    link.Settle(Millis{250});

    TempDir door_dir("paxly-bench-idle-door-");
    WriteBenchStore(door_dir.Path());
    Visit door(door_dir.Path());
    door.Start(DoorOptions(PAXLY_PATH, door_dir.Path()));
    ToMainMenu(door);

    Idler idlers[] = {{"link driver at its menu line", &link, {}, {}},
                      {"paxly at the main menu", &door, {}, {}}};
    for (Idler& i : idlers) {
      i.before = ReadCpu(i.visit->Pid());
      i.bytes_before = i.visit->CallerBytes().size();
    }
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      for (Idler& i : idlers) i.visit->Pump(kPumpSlice);  // keeps both terminals drained
    }
    const double real = Seconds(start, Clock::now());
    for (Idler& i : idlers) i.after = ReadCpu(i.visit->Pid());

    const double tick_ms = 1000.0 / static_cast<double>(ClockTicksPerSecond());
    std::printf("idle at a key prompt for %.1f real seconds:\n", real);
    for (const Idler& i : idlers) {
      const double stat_ms = static_cast<double>(i.after.ticks - i.before.ticks) * tick_ms;
      const double sched_ms = static_cast<double>(i.after.ns - i.before.ns) / 1e6;
      std::printf("  %-30s utime+stime %4.0f ms (tick %.0f ms), on-CPU %8.3f ms, "
                  "%.3f ms per minute; %zu bytes sent meanwhile\n",
                  i.name.c_str(), stat_ms, tick_ms, sched_ms, sched_ms * 60.0 / real,
                  i.visit->CallerBytes().size() - i.bytes_before);
    }
    door.Send("Q");
    link.Send("Q");
    door.WaitExit();
    link.WaitExit();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_idle_cpu: " << e.what() << "\n";
    return 1;
  }
}
