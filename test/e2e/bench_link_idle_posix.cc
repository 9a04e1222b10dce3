// Benchmark, not a test: the CPU a door uses while it waits at a key prompt. Starts the link
// driver with a caller on a socketpair and the sysop at a pseudo-terminal, waits for the
// menu, then reads the driver's CPU time from /proc before and after it has idled for the
// given real seconds (default 60), both as utime + stime of /proc/<pid>/stat (clock ticks)
// and as the on-CPU nanoseconds of /proc/<pid>/schedstat.
//
//   bench_link_idle [seconds]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "test/e2e/harness.h"

namespace {

struct CpuTime {
  long long ticks = 0;  // utime + stime
  long long ns = 0;     // schedstat's time on a CPU
};

CpuTime Read(int pid) {
  CpuTime t;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14 || i == 15) t.ticks += std::stoll(field);
  }
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  sched >> t.ns;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  paxly::e2e::DoorProcess door;
  door.WriteDoorConfig();
  door.WriteDoorSys();
  paxly::e2e::DoorOptions options;
  options.program = LINK_DRIVER_PATH;
  options.args = {"door.cfg"};
  if (!door.Start(options) || !door.WaitForCallerText("Link driver:")) {
    std::cerr << "the link driver did not reach its prompt\n" << door.Report();
    return 1;
  }
  door.Settle();
  CpuTime before = Read(door.Pid());
  auto start = std::chrono::steady_clock::now();
  // Nothing to wait for: just keep both screens pumped for the whole period.
  (void)door.WaitUntil([] { return false; }, "the end of the period",
                       std::chrono::seconds(seconds));
  double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  CpuTime after = Read(door.Pid());
  double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  double stat_ms = static_cast<double>(after.ticks - before.ticks) * tick_ms;
  double sched_ms = static_cast<double>(after.ns - before.ns) / 1e6;
  std::printf("link driver idle at a key prompt for %.1f real seconds:\n", real);
  std::printf("  utime+stime: %.0f ms (resolution %.0f ms)\n", stat_ms, tick_ms);
  std::printf("  on-CPU time: %.3f ms (schedstat)\n", sched_ms);
  std::printf("  per minute:  %.3f ms\n", sched_ms * 60.0 / real);
  std::printf("  still running: %s\n", door.Running() ? "yes" : "no");
  return 0;
}
