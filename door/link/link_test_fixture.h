#pragma once
// A DoorIo on the platform fakes, for the link layer's unit tests.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "door/link/caller_io.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/fake_line.h"
#include "platform/local_screen.h"

namespace paxly::testing {

// The characters of one screen row, trailing blanks removed.
inline std::string RowText(const LocalScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(screen.At(column, row).glyph);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// How often `needle` occurs in `haystack`, overlaps included.
inline int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// A remote visit at 38400 bps (or a local one) at 10:00:00, the window set to rows 1-23.
struct DoorFixture {
  explicit DoorFixture(bool remote = true, Environment env = {},
                       std::filesystem::path door_directory = ".") {
    caller.ConnectSpeed = remote ? 38400 : 0;
    io = std::make_unique<DoorIo>(caller, screen, console, clock, remote ? &line : nullptr,
                                  std::move(env), nullptr, std::move(door_directory));
    screen.SetWindow(1, 23);
    io->SetStartTime(clock.Now().SecondsOfDay());
  }
  std::string Row(int row) const { return RowText(screen, row); }
  // What reached the caller's line, the output still held included (a flush point).
  const std::string& Wire() {
    io->FlushCaller();
    return line.Sent();
  }
  std::string TakeWire() {
    io->FlushCaller();
    return line.TakeSent();
  }
  // Runs `body` and tells whether it ended the visit (DoorExit).
  template <typename F>
  static bool Ends(F&& body) {
    try {
      body();
    } catch (const DoorExit&) {
      return true;
    }
    return false;
  }

  // Seconds since the visit started.
  double Elapsed() { return std::chrono::duration<double>(clock.Monotonic()).count(); }

  FakeClock clock;
  FakeConsole console;
  FakeLine line{&clock};
  LocalScreen screen;
  CallerInfo caller;
  std::unique_ptr<DoorIo> io;
};

}  // namespace paxly::testing
