#pragma once
// What the kernel counts for a process, read from /proc: I/O calls and bytes, CPU time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace paxly::bench {

// /proc/<pid>/io: bytes and calls of read()/pread() and write()/send() kinds, on any
// descriptor (files, sockets and terminals alike).
struct IoCounters {
  std::uint64_t rchar = 0;
  std::uint64_t wchar = 0;
  std::uint64_t syscr = 0;
  std::uint64_t syscw = 0;
  IoCounters operator-(const IoCounters& before) const;
};
IoCounters ReadIo(int pid);

// utime + stime of /proc/<pid>/stat (clock ticks) and the on-CPU nanoseconds of
// /proc/<pid>/schedstat, which is far finer than a tick.
struct CpuTime {
  long long ticks = 0;
  long long ns = 0;
};
CpuTime ReadCpu(int pid);

// The first child of `pid` (for a program started behind a wrapper such as strace).
std::optional<int> FirstChild(int pid);

struct Summary {
  double min = 0;
  double median = 0;
  double max = 0;
};
Summary Summarize(std::vector<double> values);

}  // namespace paxly::bench
