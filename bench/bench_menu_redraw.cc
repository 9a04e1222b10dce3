// Benchmark, not a test: key to complete redraw of the door's main menu.
//
// The real paxly on the demo store, the caller on a loopback TCP connection (or a socketpair
// with --unix), the sysop's console on a pseudo-terminal. Without MAIN.HLP the "?" key does
// nothing but redraw the menu: the door echoes the key (a 100 ms pause, then a rub-out),
// redraws the whole menu and flashes its hint (a 1.5 s pause), then puts the cursor at the
// key column. Each sample is the time from writing "?" to the arrival of the redraw's last
// byte, less those pauses the door asks for. The captured bytes are then replayed through a
// fresh connection of the same kind, once in the pieces they arrived in and once as one
// write, to show what crossing the socket alone costs, and once cut into as many writes as
// the door makes for this screen (4 send() calls when last counted by bench_screen_writes,
// 208 before the caller's output was held until a flush point; --writes N to change it).
// The door's on-CPU time over each sample (from /proc/<pid>/schedstat; it sleeps through the
// pauses) is its own work measured directly, and is set against the one-write replay. Last,
// the same bytes are fed through the door's local interpreter into a LocalScreen, in this
// process: the part of the console's drawing that no redraw can leave out (chat and repaint
// read the model back).
//
// With --headless the door gets TERM=dumb and so no sysop console, as on a board that runs
// it without one.
//
//   bench_menu_redraw [--unix] [--headless] [--writes N] [samples]
//   (default 10 samples, about 2 s each)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <stdexcept>

#include "bench/demo_visit.h"
#include "bench/proc_stats.h"
#include "door/link/local_interpreter.h"
#include "platform/local_screen.h"

namespace {

using namespace paxly::bench;

// The pauses of one redraw: PickKey's echo (100 ms) and FlashHint's blink (1.5 s).
constexpr double kRequestedPauseSeconds = 0.100 + 1.500;
// A gap this long between two pieces of the redraw can only be a pause of the door.
constexpr double kPauseGapSeconds = 0.050;
constexpr int kReplayRepeats = 200;
// send() calls of the door for this screen, as bench_screen_writes counted them.
constexpr int kDoorWrites = 4;
// The line speed of the demo's DOOR.SYS, for scale.
constexpr double kDemoBitsPerSecond = 38400;

struct Sample {
  double total = 0;       // key written to the last byte read
  double pauses = 0;      // gaps of kPauseGapSeconds or more (the door's pauses)
  double cpu = 0;         // the door's on-CPU seconds over the sample
  std::size_t bytes = 0;
  std::size_t pieces = 0;
  std::vector<std::string> writes;  // the bytes as they arrived
};

Sample OneRedraw(Visit& visit) {
  const std::size_t from = visit.CallerBytes().size();
  visit.ClearChunks();
  const CpuTime before = ReadCpu(visit.Pid());
  const Clock::time_point sent = visit.Send("?");
  WaitMenuReady(visit, from);
  Sample s;
  s.cpu = static_cast<double>(ReadCpu(visit.Pid()).ns - before.ns) / 1e9;
  Clock::time_point last = sent;
  for (const Chunk& c : visit.Chunks()) {
    const double gap = Seconds(last, c.at);
    if (gap >= kPauseGapSeconds) s.pauses += gap;
    last = c.at;
    s.bytes += c.bytes.size();
    s.writes.push_back(c.bytes);
  }
  s.total = Seconds(sent, last);
  s.pieces = s.writes.size();
  return s;
}

// Seconds to interpret `bytes` into a screen model, once per repeat.
std::vector<double> ModelSeconds(const std::string& bytes, int repeats) {
  std::vector<double> seconds;
  for (int r = 0; r < repeats; ++r) {
    paxly::LocalScreen screen;
    paxly::LocalInterpreter interpreter(screen);
    const Clock::time_point start = Clock::now();
    interpreter.Feed(bytes);
    const Clock::time_point done = Clock::now();
    if (screen == paxly::LocalScreen()) throw std::runtime_error("the redraw drew nothing");
    seconds.push_back(std::chrono::duration<double>(done - start).count());
  }
  return seconds;
}

void Print(const char* what, const Summary& m, double scale, const char* unit) {
  std::printf("  %-52s median %9.3f %s  (min %.3f, max %.3f)\n", what, m.median * scale, unit,
              m.min * scale, m.max * scale);
}

}  // namespace

int main(int argc, char** argv) {
  LineKind kind = LineKind::kTcpLoopback;
  int samples = 10;
  int door_writes = kDoorWrites;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unix") == 0) {
      kind = LineKind::kSocketPair;
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--writes") == 0 && i + 1 < argc) {
      door_writes = std::max(1, std::atoi(argv[++i]));
    } else {
      samples = std::max(1, std::atoi(argv[i]));
    }
  }
  try {
    TempDir dir("paxly-bench-menu-");
    WriteBenchStore(dir.Path());
    std::filesystem::remove(dir.Path() / "MAIN.HLP");
    Visit visit(dir.Path());
    VisitOptions options = DoorOptions(PAXLY_PATH, dir.Path());
    options.line = kind;
    if (headless) options.env["TERM"] = "dumb";
    visit.Start(options);
    ToMainMenu(visit);

    std::vector<double> total, work, work_by_gaps, cpu, replay_pieces, replay_one, replay_door,
        model;
    Sample last;
    for (int i = 0; i < samples; ++i) {
      last = OneRedraw(visit);
      total.push_back(last.total);
      work.push_back(last.total - kRequestedPauseSeconds);
      work_by_gaps.push_back(last.total - last.pauses);
      cpu.push_back(last.cpu);
      for (double t : ReplaySeconds(last.writes, kind, kReplayRepeats / samples + 1)) {
        replay_pieces.push_back(t);
      }
      const std::string whole = std::accumulate(last.writes.begin(), last.writes.end(),
                                                std::string());
      for (double t : ReplaySeconds({whole}, kind, kReplayRepeats / samples + 1)) {
        replay_one.push_back(t);
      }
      std::vector<std::string> cut;
      for (int w = 0; w < door_writes; ++w) {
        const std::size_t a = whole.size() * static_cast<std::size_t>(w) /
                              static_cast<std::size_t>(door_writes);
        const std::size_t b = whole.size() * static_cast<std::size_t>(w + 1) /
                              static_cast<std::size_t>(door_writes);
        cut.push_back(whole.substr(a, b - a));
      }
      for (double t : ReplaySeconds(cut, kind, kReplayRepeats / samples + 1)) {
        replay_door.push_back(t);
      }
      for (double t : ModelSeconds(whole, kReplayRepeats / samples + 1)) model.push_back(t);
    }
    visit.Send("Q");
    visit.WaitExit();

    const char* line = kind == LineKind::kTcpLoopback ? "loopback TCP" : "AF_UNIX socketpair";
    std::printf("main menu redraw after \"?\" (no MAIN.HLP), %d samples, caller on %s%s\n",
                samples, line, headless ? ", headless" : "");
    std::printf("  redraw: %zu bytes to the caller, in %zu reads (last sample)\n", last.bytes,
                last.pieces);
    Print("key to last byte, pauses included", Summarize(total), 1e3, "ms");
    Print("  less the requested pauses (1.6 s)", Summarize(work), 1e3, "ms");
    Print("  less the measured gaps >= 50 ms", Summarize(work_by_gaps), 1e3, "ms");
    Print("the door's on-CPU time over the sample", Summarize(cpu), 1e3, "ms");
    Print("replay of the same bytes, pieces as they arrived", Summarize(replay_pieces), 1e3,
          "ms");
    Print("replay of the same bytes in one write", Summarize(replay_one), 1e3, "ms");
    std::printf("  the door's CPU per redraw / the one-write replay: %.1f times\n",
                Summarize(cpu).median / Summarize(replay_one).median);
    char label[64];
    std::snprintf(label, sizeof label, "replay of the same bytes in %d writes", door_writes);
    Print(label, Summarize(replay_door), 1e3, "ms");
    Print("the same bytes through the local interpreter", Summarize(model), 1e3, "ms");
    std::printf("  for scale: the same bytes at %.0f bit/s take %.1f ms\n", kDemoBitsPerSecond,
                static_cast<double>(last.bytes) * 10.0 / kDemoBitsPerSecond * 1e3);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_menu_redraw: " << e.what() << "\n";
    return 1;
  }
}
