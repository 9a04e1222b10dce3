// Benchmark, not a test: how many write() calls and system calls the door makes for one
// screen of output, on the caller's socket and on the sysop's pseudo-terminal.
//
// The real paxly on the demo store (without MAIN.HLP, and with a welcome display file of
// 29 KiB) runs under strace. The first key after the opening prompt shows the display file;
// at the main menu the caller then presses "?" ten times, each of which redraws the whole
// menu (the caller gets every byte of it again; the console, whose picture hardly changes,
// only the difference), then "a" (the display type box over the menu), "b" (the category help
// on a cleared screen), " " (the brief view, a new screen), "q" (the main menu again, a new
// screen) and "Q". The calls between the read of one key and the read of the next are that
// key's screen: write(), writev(), send() and their kin, counted by descriptor as strace names
// it (the caller's socket, the console's terminal, the files the door appends to), the poll()
// calls beside them, and every system call on the caller's line (a poll() that waits on it
// included). For the ten redraws the median, least and most are given, and the door's system
// calls of every kind per redraw (all of them are traced), named for the first redraw.
// Needs strace (Debian package "strace"). With --headless the door gets TERM=dumb and so no
// sysop console, as on a board that runs it without one.
//
//   bench_screen_writes [--headless]

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "bench/demo_visit.h"
#include "bench/strace_log.h"

namespace {

using namespace paxly::bench;

constexpr int kCallerFd = 3;
constexpr int kRedraws = 10;
// The door's send buffer (kHeldOutputLimit of the link layer).
constexpr std::size_t kHeldOutput = 4096;
constexpr std::size_t kDisplayBytes = 29 * 1024;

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

bool IsSend(const Syscall& c) {
  return c.fd == kCallerFd && (c.name == "write" || c.name == "writev" || c.name == "sendto" ||
                               c.name == "sendmsg");
}

struct LineCalls {
  long sends = 0;
  long calls = 0;
};

LineCalls OnTheLine(const Segment& segment) {
  LineCalls n;
  for (const Syscall& c : segment.calls) {
    if (IsSend(c)) ++n.sends;
    if (c.On(kCallerFd)) ++n.calls;
  }
  return n;
}

// A display file of `bytes`: the welcome line the way to the menu waits for, then lines of
// 250 characters.
void WriteDisplayFile(const std::filesystem::path& path, std::size_t bytes) {
  std::string text = "\x1b[1;33mWelcome to the Paxly demo store!\x1b[0m\r\n";
  for (int n = 0; text.size() < bytes; ++n) {
    std::string line(250, static_cast<char>('a' + n % 26));
    text += line.substr(0, std::min(line.size(), bytes - text.size())) + "\r\n";
  }
  text.resize(bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void PrintSegment(const Segment& segment, const char* what, std::size_t bytes) {
  std::map<std::string, std::map<std::string, Tally>> tally;  // descriptor -> call -> tally
  for (const Syscall& c : segment.calls) {
    if (c.name == "read") continue;
    if (c.name != "poll" && c.name != "ppoll" && c.name.find("write") == std::string::npos &&
        c.name.find("send") == std::string::npos) {
      continue;
    }
    Tally& t = tally[Kind(c)][c.name];
    ++t.calls;
    const bool poll = c.name == "poll" || c.name == "ppoll";
    if (c.result > 0) t.bytes += poll ? 1 : c.result;
  }
  const LineCalls line = OnTheLine(segment);
  std::printf("%s, %zu bytes to the caller:\n", what, bytes);
  for (const auto& [where, calls] : tally) {
    for (const auto& [name, t] : calls) {
      const bool poll = name == "poll" || name == "ppoll";
      std::printf("  %-48s %4ld %s() call(s), %6lld %s\n", where.c_str(), t.calls, name.c_str(),
                  t.bytes, poll ? "found something ready" : "bytes");
    }
  }
  std::printf("  on the caller's line: %ld send(s), %ld system call(s) in all\n", line.sends,
              line.calls);
  std::printf("  sizes of the sends:");
  for (const Syscall& c : segment.calls) {
    if (IsSend(c)) std::printf(" %lld", c.result);
  }
  std::printf("\n  the calls on the line:");
  for (const Syscall& c : segment.calls) {
    if (c.On(kCallerFd)) std::printf(" %s", c.name.c_str());
  }
  std::printf("\n");
}

void PrintEveryCall(const Segment& segment) {
  std::map<std::string, long> by_name;
  for (const Syscall& c : segment.calls) ++by_name[c.name];
  std::printf("  every system call of the door for this redraw: %zu:", segment.calls.size());
  for (const auto& [name, n] : by_name) std::printf(" %s %ld", name.c_str(), n);
  std::printf("\n  in order:");
  for (const Syscall& c : segment.calls) {
    std::printf(" %s", c.name.c_str());
    if (c.fd >= 0) std::printf("(%d)", c.fd);
  }
  std::printf("\n");
}

long Median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool headless = argc > 1 && std::string(argv[1]) == "--headless";
  if (!HaveProgram("strace")) {
    std::cerr << "bench_screen_writes: strace is missing (Debian package \"strace\")\n";
    return 1;
  }
  try {
    TempDir dir("paxly-bench-writes-");
    WriteBenchStore(dir.Path());
    std::filesystem::remove(dir.Path() / "MAIN.HLP");
    WriteDisplayFile(dir.Path() / "HELLO1.ANS", kDisplayBytes);
    const std::string log = (dir.Path() / "strace.log").string();
    Visit visit(dir.Path());
    VisitOptions options = DoorOptions(PAXLY_PATH, dir.Path(), {"strace", "-o", log, "-y"});
    if (headless) options.env["TERM"] = "dumb";
    visit.Start(options);
    struct Step {
      std::string key;
      std::string what;
      std::string until;  // the last text of the screen; the line then falls quiet
      std::size_t bytes = 0;
    };
    std::vector<Step> steps = {{" ", "the 29 KiB welcome display file", "continue!"},
                               {" ", "the main menu", "Pick One JOHN "}};
    for (int i = 0; i < kRedraws; ++i) {
      steps.push_back({"?", "the main menu redrawn after \"?\"", "Pick One JOHN "});
    }
    steps.push_back({"a", "the display type box after \"a\"", "Pick One "});
    steps.push_back({"b", "the category help after \"b\"", "Brief shows fifteen items"});
    steps.push_back({" ", "the brief view after the any-key", "Pick One "});
    steps.push_back({"q", "the main menu after \"q\"", "Pick One JOHN "});
    visit.WaitForText("Press [Any Key] to continue!");
    visit.Settle(Millis{250});
    for (Step& step : steps) {
      const std::size_t from = visit.CallerBytes().size();
      visit.Send(step.key);
      visit.WaitForBytes(step.until, from);
      visit.Settle(Millis{250});
      step.bytes = visit.CallerBytes().size() - from;
    }
    visit.Send("Q");
    visit.WaitExit();

    const std::vector<Segment> all = SplitAtKeys(ReadStraceLog(log), kCallerFd);
    if (all.size() < steps.size()) throw std::runtime_error("fewer keys in the log than sent");
    // The keys sent are the last ones read but for the final "Q".
    const std::size_t first = all.size() - 1 - steps.size();
    std::vector<long> sends, calls, every;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Segment& segment = all[first + i];
      if (segment.key != steps[i].key) {
        throw std::runtime_error("the log's key \"" + segment.key + "\" is not \"" +
                                 steps[i].key + "\"");
      }
      const bool redraw = steps[i].key == "?";
      if (redraw) {
        const LineCalls n = OnTheLine(segment);
        sends.push_back(n.sends);
        calls.push_back(n.calls);
        every.push_back(static_cast<long>(segment.calls.size()));
      }
      if (!redraw || sends.size() == 1) PrintSegment(segment, steps[i].what.c_str(), steps[i].bytes);
      if (redraw && sends.size() == 1) PrintEveryCall(segment);
      if (i == 0) {
        std::printf("  the display: %zu bytes of file; ceil(%zu / %zu) = %zu sends at most\n",
                    kDisplayBytes, kDisplayBytes, kHeldOutput,
                    (kDisplayBytes + kHeldOutput - 1) / kHeldOutput);
      }
    }
    std::printf("the %d main-menu redraws on the caller's line: sends median %ld (%ld-%ld), "
                "system calls median %ld (%ld-%ld)\n",
                kRedraws, Median(sends), *std::min_element(sends.begin(), sends.end()),
                *std::max_element(sends.begin(), sends.end()), Median(calls),
                *std::min_element(calls.begin(), calls.end()),
                *std::max_element(calls.begin(), calls.end()));
    std::printf("every system call of the door per redraw: median %ld (%ld-%ld)\n", Median(every),
                *std::min_element(every.begin(), every.end()),
                *std::max_element(every.begin(), every.end()));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_screen_writes: " << e.what() << "\n";
    return 1;
  }
}
