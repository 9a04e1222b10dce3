#pragma once
// Test support: a DoorIo on the platform fakes (a remote ANSI caller on a FakeLine, a fake
// console and clock), a Calendar, a Screen and DoorServices, in a fresh door directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/dos_path.h"
#include "common/test_temp_dir.h"
#include "door/link/caller_io.h"
#include "door/screen/calendar.h"
#include "door/screen/door_services.h"
#include "door/screen/screen.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/fake_line.h"
#include "platform/local_screen.h"

namespace paxly::testing {

class DoorFixture : public ::testing::Test {
 protected:
  explicit DoorFixture(LocalDateTime start = {2026, 12, 22, 2, 10, 0, 0, 0},
                       bool headless = false)
      : clock_(start),
        console_(headless),
        line_(&clock_),
        io_(Caller(), local_, console_, clock_, &line_, Environment{{"PAXLY_DRIVE_C", dir_.path().string()}},
            nullptr, dir_.path()),
        calendar_(clock_),
        screen_(io_, calendar_, PagingHours{"0800", "2200", false}),
        services_(screen_, calendar_, "7") {
    local_.SetWindow(1, 23);
    io_.SetStartTime(clock_.Now().SecondsOfDay());
  }

  CallerInfo& Caller() {
    caller_.UserName = "John Doe";
    caller_.ConnectSpeed = 9600;
    caller_.Ansi = true;
    return caller_;
  }

  EnvironmentLookup DosLookup() {
    std::string drive = dir_.path().string();
    return [drive](const std::string& name) -> std::optional<std::string> {
      if (name == "PAXLY_DRIVE_C") return drive;
      return std::nullopt;
    };
  }

  // Glyphs of one absolute screen row, columns first..last.
  std::string RowText(int row, int first = 1, int last = kScreenColumns) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(local_.At(c, row).glyph);
    return text;
  }
  std::uint8_t AttrAt(int column, int row) const { return local_.At(column, row).attribute; }

  // What reached the caller's line, the output still held included.
  std::string Sent() {
    io_.FlushCaller();
    return line_.TakeSent();
  }
  void Type(std::string_view keys) { line_.Type(keys); }

  std::filesystem::path DoorFile(const std::string& name) const { return dir_.path() / name; }

  paxly::testing::TempDir dir_;
  CallerInfo caller_;
  FakeClock clock_;
  FakeConsole console_;
  FakeLine line_;
  LocalScreen local_;
  DoorIo io_;
  Calendar calendar_;
  Screen screen_;
  DoorServices services_;
};

}  // namespace paxly::testing
