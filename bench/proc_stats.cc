/*
 * Reads a process's counters from the text files under /proc. Each call opens its files afresh and
 * throws if one cannot be opened, for instance because the process is gone. The counters are
 * running totals, so the cost of a step is the difference between two readings.
 */
#include "bench/proc_stats.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace paxly::bench {
namespace {

std::string ProcFile(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  if (!in) throw std::runtime_error("cannot read /proc/" + std::to_string(pid) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The fields are unsigned: `before` must be the earlier reading of the same process, or the
// differences wrap around.
IoCounters IoCounters::operator-(const IoCounters& before) const {
  return {rchar - before.rchar, wchar - before.wchar, syscr - before.syscr,
          syscw - before.syscw};
}

IoCounters ReadIo(int pid) {
  std::istringstream in(ProcFile(pid, "io"));
  IoCounters io;
  std::string name;
  std::uint64_t value = 0;
  while (in >> name >> value) {
    if (name == "rchar:") io.rchar = value;
    if (name == "wchar:") io.wchar = value;
    if (name == "syscr:") io.syscr = value;
    if (name == "syscw:") io.syscw = value;
  }
  return io;
}

CpuTime ReadCpu(int pid) {
  const std::string stat = ProcFile(pid, "stat");
  // The command name in parentheses may hold blanks; the fields after it start at field 3
  // (state); utime is field 14 and stime field 15.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  CpuTime t;
  std::string field;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14 || i == 15) t.ticks += std::stoll(field);
  }
  // Only the first number of schedstat, the time spent on the CPU, is taken.
  std::istringstream(ProcFile(pid, "schedstat")) >> t.ns;
  return t;
}

std::optional<int> FirstChild(int pid) {
  std::istringstream in(
      ProcFile(pid, "task/" + std::to_string(pid) + "/children"));
  int child = 0;
  if (in >> child) return child;
  return std::nullopt;
}

// An even count yields the upper of the two middle values: {4, 1, 3, 2} gives 1, 3 and 4. No
// values give zeros.
Summary Summarize(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace paxly::bench
