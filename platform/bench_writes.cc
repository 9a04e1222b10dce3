// Counts write() calls: one Line::Send of a long ANSI text (a full screen of colour
// sequences and text, about 16 KB) on a socketpair, and Console::Present of full screens on a
// pseudo-terminal. write() and send() are wrapped at link time (--wrap), so every call the
// platform library makes is counted per descriptor.

#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "platform/bench_on_terminal.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/line.h"
#include "platform/local_screen.h"

namespace {
std::map<int, long> g_writes;  // this benchmark's own tally, per descriptor
}

extern "C" ssize_t __real_send(int fd, const void* buf, size_t count, int flags);
extern "C" ssize_t __wrap_send(int fd, const void* buf, size_t count, int flags) {
  ++g_writes[fd];
  return __real_send(fd, buf, count, flags);
}
extern "C" ssize_t __real_write(int fd, const void* buf, size_t count);
extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t count) {
  ++g_writes[fd];
  return __real_write(fd, buf, count);
}

namespace {

std::string LongText() {
  std::string text;
  for (int row = 0; row < 24; ++row) {
    for (int col = 0; col < 16; ++col) {
      text += "\x1b[0;1;3" + std::to_string(col % 8) + ";4" + std::to_string(row % 8) + "m";
      text += "Item \xFE ";
    }
    text += "\r\n";
  }
  return text;
}

void BenchSend() {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
  auto line = paxly::OpenLine("fd:" + std::to_string(sv[0]));
  std::string text = LongText() + LongText() + LongText() + LongText();
  std::thread reader([&] {
    std::size_t got = 0;
    char buf[65536];
    while (got < text.size()) {
      ssize_t n = read(sv[1], buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
  g_writes.clear();
  line->Send(text);
  long calls = g_writes[sv[0]];
  reader.join();
  std::printf("Line::Send of %zu bytes on a socket: %ld write()/send() call(s)\n", text.size(),
              calls);
}

paxly::LocalScreen FullScreen(int seed) {
  paxly::LocalScreen s;
  for (int row = 1; row <= paxly::kScreenRows; ++row) {
    for (int col = 1; col <= paxly::kScreenColumns; ++col) {
      auto glyph = static_cast<std::uint8_t>(0xB0 + (row + col + seed) % 48);
      auto attr = static_cast<std::uint8_t>((row * 7 + col + seed) % 128);
      s.SetCell(col, row, paxly::Cell{glyph, attr});
    }
  }
  return s;
}

// Runs in a child whose standard input and output are the pseudo-terminal; returns the report.
std::string BenchPresent() {
  paxly::ConsoleRequest local;
  local.local_visit = true;
  auto console = paxly::OpenConsole(paxly::CurrentEnvironment(), local);
  if (console->Headless()) {
    return "Console::Present: no terminal console (TERM unset?)\n";
  }
  std::string report;
  for (int frame = 0; frame < 3; ++frame) {
    g_writes.clear();
    console->Present(FullScreen(frame));
    report += "Console::Present of a full screen (frame " + std::to_string(frame + 1) +
              ", every cell changed): " + std::to_string(g_writes[STDOUT_FILENO]) +
              " write() call(s)\n";
  }
  g_writes.clear();
  console->Present(FullScreen(2));
  report += "Console::Present with nothing changed: " + std::to_string(g_writes[STDOUT_FILENO]) +
            " write() call(s)\n";
  return report;
}

}  // namespace

int main() {
  BenchSend();
  return paxly::bench::RunOnTerminal(BenchPresent);
}
