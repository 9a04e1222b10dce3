// What the kit sends to a real terminal: opening a window (exploding off) and single edit
// keystrokes in a line field, on the ncurses console over a pseudo-terminal. write() is
// wrapped at link time, so every call and byte to the terminal is counted.
//
//   build-kit/setup/kit/setup_kit_bench

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/bench_on_terminal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "setup/kit/fields.h"
#include "setup/kit/frame.h"
#include "setup/kit/kit.h"

namespace {

// Running totals for standard output, raised by the write() wrapper. They are not reset, so each
// measurement takes a before and after difference.
long g_writes = 0;
long g_bytes = 0;

}  // namespace

// With the linker's --wrap option, calls to write resolve to __wrap_write and __real_write names
// the original. These exact names are what the linker looks for.
extern "C" ssize_t __real_write(int fd, const void* buf, size_t count);
extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t count) {
  if (fd == STDOUT_FILENO) {
    ++g_writes;
    // Adds the size asked for, before the call is made, so a short write that is retried counts
    // the unsent part twice.
    g_bytes += static_cast<long>(count);
  }
  return __real_write(fd, buf, count);
}

namespace {

// The real terminal console for drawing, keys from a script; the writes between two key
// reads are one keystroke's cost.
class ScriptedConsole : public paxly::Console {
 public:
  ScriptedConsole(paxly::Console& real, std::string keys) : real_(real) {
    // Going through unsigned char keeps bytes from 0x80 up positive, so none can look like the -1
    // that means no more keys.
    for (char c : keys) keys_.push_back(static_cast<unsigned char>(c));
  }
  void Present(const paxly::LocalScreen& screen) override { real_.Present(screen); }
  bool KeyWaiting() override { return !keys_.empty(); }
  int ReadKey() override {
    if (keys_.empty()) return -1;
    if (!after_zero_) {  // the scan code of an extended key is the same keystroke
      // The difference covers what was sent since the previous keystroke was read, so an entry is
      // the cost of the key before it. Enter ends the edit with no read after it, so its own cost
      // is not recorded.
      writes.push_back(g_writes - last_writes_);
      bytes.push_back(g_bytes - last_bytes_);
      last_writes_ = g_writes;
      last_bytes_ = g_bytes;
    }
    int key = keys_.front();
    keys_.pop_front();
    // A zero announces a scan code in the next read. The second test keeps a scan code that is
    // itself zero from being taken for another announcement.
    after_zero_ = key == 0 && !after_zero_;
    return key;
  }
  void Bell() override {}
  void LocalMessage(std::string_view) override {}
  void Suspend(const paxly::LocalScreen&) override {}
  void Resume() override {}
  int Descriptor() const override { return keys_.empty() ? -1 : 0; }
  bool Headless() const override { return false; }
  void SetCursorShape(paxly::CursorShape shape) override { real_.SetCursorShape(shape); }

  // Moves the baseline to now, so that drawing the backdrop and window is left out of the first
  // entry.
  void Mark() {
    last_writes_ = g_writes;
    last_bytes_ = g_bytes;
  }
  std::vector<long> writes, bytes;

 private:
  paxly::Console& real_;
  std::deque<int> keys_;
  long last_writes_ = 0, last_bytes_ = 0;
  bool after_zero_ = false;
};

// Takes its argument by value because it sorts it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
long Median(std::vector<long> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Returns the report as text instead of printing it, since output to the terminal would be counted
// and would disturb the screen being measured.
std::string Bench() {
  using namespace paxly;
  ConsoleRequest request;
  request.local_visit = true;
  auto real = OpenConsole(CurrentEnvironment(), request);
  if (real->Headless()) return "no terminal console (TERM unset?)\n";
  std::string report;
  SystemClock clock;
  {
    ScriptedConsole console(*real, "");
    setup::Kit kit(console, clock);
    setup::DrawBackdrop(kit);
    // Puts the backdrop on the terminal before the first round, so the rounds count only the
    // window.
    kit.Present();
    for (int i = 0; i < 5; ++i) {
      const long writes = g_writes, bytes = g_bytes;
      kit.OpenWindow(4, 2, 77, 20, setup::Attr(10, 1), setup::Attr(10, 1), setup::Attr(1, 2),
                     "[SYSTEM.CFG]");
      kit.Present();
      report += "OpenWindow 74 x 19 with shadow, exploding off, then Present: " +
                std::to_string(g_writes - writes) + " write(), " +
                std::to_string(g_bytes - bytes) + " bytes\n";
      // Closing and presenting again lies outside the measured span and brings the backdrop back
      // for the next round.
      kit.CloseWindow();
      kit.Present();
    }
  }
  struct Script {
    const char* what;
    std::string keys;
  };
  // The explicit length of 2 keeps the leading zero byte, which would otherwise end the string.
  // The first script types 30 characters over a 30-character text, giving 31 reads with Enter;
  // dropping the first entry leaves 30 costs.
  const std::vector<Script> scripts = {
      {"typing a character (overwrite)", std::string(30, 'x') + "\r"},
      {"Left arrow", std::string("\0O", 2) + std::string("\0K", 2) + std::string("\0K", 2) + std::string("\0K", 2) +
                         std::string("\0K", 2) + std::string("\0K", 2) + "\r"},
      {"Backspace at the end", std::string("\0O", 2) + "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\r"},
  };
  for (const Script& script : scripts) {
    ScriptedConsole console(*real, script.keys);
    setup::Kit kit(console, clock);
    setup::DrawBackdrop(kit);
    kit.OpenWindow(4, 2, 77, 20, setup::Attr(10, 1), setup::Attr(10, 1), setup::Attr(1, 2),
                   "[SYSTEM.CFG]");
    std::string text = "Night Owl BBS and Trading Post";
    kit.Present();
    console.Mark();
    // A script that runs dry ends in SetupExit; catching it still reports the keys read so far.
    try {
      setup::EditLine(kit, "", 4, 40, 30, 0x70, 0x70, text);
    } catch (const setup::SetupExit&) {
    }
    // The first entry is the cost of drawing the field before the first key.
    std::vector<long> writes(console.writes.begin() + 1, console.writes.end());
    std::vector<long> bytes(console.bytes.begin() + 1, console.bytes.end());
    report += std::string("EditLine, ") + script.what + ": median " +
              std::to_string(Median(writes)) + " write(), " + std::to_string(Median(bytes)) +
              " bytes per keystroke (max " +
              std::to_string(writes.empty() ? 0 : *std::max_element(writes.begin(), writes.end())) +
              " write(), " +
              std::to_string(bytes.empty() ? 0 : *std::max_element(bytes.begin(), bytes.end())) +
              " bytes; " + std::to_string(writes.size()) + " keys)\n";
  }
  return report;
}

}  // namespace

int main() { return paxly::bench::RunOnTerminal(Bench); }
