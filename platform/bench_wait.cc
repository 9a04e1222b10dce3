// How much CPU a door uses while it waits for a key: blocks in WaitForInput on a quiet line
// (a socketpair) and a headless console for the given number of real seconds (default 60),
// then prints the process's user and system CPU time from getrusage.
//
//   bench_wait [seconds]

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"

int main(int argc, char** argv) {
  using namespace paxly;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 1;
  auto line = OpenLine("fd:" + std::to_string(sv[0]));
  auto console = MakeHeadlessConsole();
  SystemClock clock;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const MonoTime start = clock.Monotonic();
  const MonoTime deadline = start + std::chrono::seconds(seconds);
  int wakeups = 0;
  while (clock.Monotonic() < deadline) {
    clock.WaitForInput(line.get(), *console, deadline);
    ++wakeups;
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  double user = ms(after.ru_utime) - ms(before.ru_utime);
  double sys = ms(after.ru_stime) - ms(before.ru_stime);
  double waited = static_cast<double>((clock.Monotonic() - start).count()) / 1000.0;
  std::printf("waited %.1f s in WaitForInput (%d wake-ups): user %.2f ms, system %.2f ms, "
              "%.3f ms CPU per minute\n",
              waited, wakeups, user, sys, (user + sys) * 60.0 / waited);
  return 0;
}
