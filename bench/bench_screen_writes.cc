// Benchmark, not a test: how many write() calls the door makes for one screen of output, on
// the caller's socket and on the sysop's pseudo-terminal.
//
// The real paxly on the demo store (without MAIN.HLP) runs under strace. At the main menu the
// caller presses "?", which redraws the whole menu (the caller gets every byte of it again;
// the console, whose picture hardly changes, only the difference), then "a" (the display type
// box over the menu), "b" (the category help on a cleared screen), " " (the brief view, a new
// screen), "q" (the main menu again, a new screen) and "Q". The calls between the read of one
// key and the read of the next are that key's screen: write(), writev(), send() and their
// kin, counted by descriptor as strace names it (the caller's socket, the console's terminal,
// the files the door appends to), and the poll() calls beside them. Needs strace (Debian
// package "strace").
//
//   bench_screen_writes

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "bench/demo_visit.h"
#include "bench/strace_log.h"

namespace {

using namespace paxly::bench;

constexpr const char* kStraceCalls =
    "trace=read,write,writev,pwrite64,pwritev,sendto,sendmsg,poll,ppoll";
constexpr int kCallerFd = 3;

struct Tally {
  long calls = 0;
  long long bytes = 0;  // written; for poll(), the calls that found a descriptor ready
};

std::string Kind(const Syscall& c) {
  if (c.name == "poll" || c.name == "ppoll") return "poll (line and keyboard)";
  if (c.fd == kCallerFd) return "caller's socket (fd 3, " + c.target + ")";
  if (c.target.starts_with("/dev/pts/")) return "console terminal (" + c.target + ")";
  return c.target.empty() ? "fd " + std::to_string(c.fd) : c.target;
}

}  // namespace

int main() {
  if (!HaveProgram("strace")) {
    std::cerr << "bench_screen_writes: strace is missing (Debian package \"strace\")\n";
    return 1;
  }
  try {
    TempDir dir("paxly-bench-writes-");
    WriteBenchStore(dir.Path());
    std::filesystem::remove(dir.Path() / "MAIN.HLP");
    const std::string log = (dir.Path() / "strace.log").string();
    Visit visit(dir.Path());
    visit.Start(
        DoorOptions(PAXLY_PATH, dir.Path(), {"strace", "-o", log, "-y", "-e", kStraceCalls}));
    ToMainMenu(visit);
    struct Step {
      const char* key;
      const char* what;
      const char* until;  // the last text of the screen; the line then falls quiet
      std::size_t bytes = 0;
    };
    Step steps[] = {
        {"?", "the main menu redrawn after \"?\"", "Pick One JOHN "},
        {"a", "the display type box after \"a\"", "Pick One "},
        {"b", "the category help after \"b\"", "Brief shows fifteen items"},
        {" ", "the brief view after the any-key", "Pick One "},
        {"q", "the main menu after \"q\"", "Pick One JOHN "},
    };
    for (Step& step : steps) {
      const std::size_t from = visit.CallerBytes().size();
      visit.Send(step.key);
      visit.WaitForBytes(step.until, from);
      visit.Settle(Millis{250});
      step.bytes = visit.CallerBytes().size() - from;
    }
    visit.Send("Q");
    visit.WaitExit();

    const std::vector<Segment> segments = SplitAtKeys(ReadStraceLog(log), kCallerFd);
    std::size_t s = segments.size();
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].key == "?") s = i;  // the first measured key; the ones before start up
    }
    for (const Step& step : steps) {
      if (s >= segments.size() || segments[s].key != step.key) {
        throw std::runtime_error(std::string("the read of \"") + step.key + "\" is not in the log");
      }
      std::map<std::string, std::map<std::string, Tally>> tally;  // descriptor -> call -> tally
      for (const Syscall& c : segments[s].calls) {
        if (c.name == "read") continue;
        Tally& t = tally[Kind(c)][c.name];
        ++t.calls;
        const bool poll = c.name == "poll" || c.name == "ppoll";
        if (c.result > 0) t.bytes += poll ? 1 : c.result;
      }
      std::printf("%s, %zu bytes to the caller:\n", step.what, step.bytes);
      for (const auto& [where, calls] : tally) {
        for (const auto& [name, t] : calls) {
          const bool poll = name == "poll" || name == "ppoll";
          std::printf("  %-48s %4ld %s() call(s), %6lld %s\n", where.c_str(), t.calls,
                      name.c_str(), t.bytes,
                      poll ? "found something ready" : "bytes");
        }
      }
      ++s;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_screen_writes: " << e.what() << "\n";
    return 1;
  }
}
