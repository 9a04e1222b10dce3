// The sysop's function keys, the drop to a shell and the repaint of the caller's screen.

#include <filesystem>
#include <limits>

#include "door/link/caller_io.h"

namespace paxly {
namespace {

// How long the rest of an extended key may take to follow its 0 byte.
constexpr int kScanCodeWaitMs = 200;
constexpr int kTimeStepMinutes = 5;

int16_t AddMinutes(int16_t minutes, int delta) {
  int value = minutes + delta;
  value = std::max<int>(value, std::numeric_limits<int16_t>::min());
  value = std::min<int>(value, std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(value);
}

}  // namespace

unsigned char DoorIo::HandleLocalKey() {
  int key = console_->ReadKey();
  if (key < 0) return 0;
  if (key != 0) return static_cast<unsigned char>(key);
  int scan = console_->ReadKey();
  if (scan < 0) {
    clock_.WaitForInput(nullptr, *console_,
                        clock_.Monotonic() + std::chrono::milliseconds(kScanCodeWaitMs));
    scan = console_->ReadKey();
  }
  switch (scan) {
    case kScanF6:
      caller_.MinutesAllowed = AddMinutes(caller_.MinutesAllowed, -kTimeStepMinutes);
      DrawStatusLine(false);
      break;
    case kScanF7:
      caller_.MinutesAllowed = AddMinutes(caller_.MinutesAllowed, kTimeStepMinutes);
      DrawStatusLine(false);
      break;
    case kScanF9:
      throw DoorExit{0};
    case kScanF10:
      if (!chat_active_) ChatMode();
      break;
    case kScanHome:
      help_shown_ = !help_shown_;
      DrawStatusLine(true);
      break;
    case kScanAltD:
      DropToDos();
      break;
    default:
      break;
  }
  return 0;
}

void DoorIo::RepaintFrom(const LocalScreen& copy) {
  // One text for the whole screen: the same bytes as cell by cell, in one send.
  std::string text;
  uint8_t last = 0;
  for (int row = 1; row <= kWindowLastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The last two cells of the last row would scroll the window.
      if (row == kWindowLastRow && column >= kScreenColumns - 1) continue;
      Cell cell = copy.At(column, row);
      if (caller_.Ansi && cell.attribute != last) {
        text += ColorSequence(cell.attribute);
        last = cell.attribute;
      }
      text += static_cast<char>(cell.glyph);
    }
  }
  SendText(text);
}

void DoorIo::RestoreAfter(const LocalScreen& copy, int column, int row, uint8_t attribute) {
  ClearScreen();
  RepaintFrom(copy);
  SetColor(attribute & 15, attribute >> 4);
  SendText(" \b");
  MoveCursor(column, row);
}

void DoorIo::DropToDos() {
  // Only a sysop at a terminal of the sysop's own gets a shell; there is none headless.
  if (console_->Headless()) return;
  const int column = screen_.CursorColumn();
  const int row = screen_.CursorRow();
  const uint8_t attribute = interpreter_.Attribute();
  const LocalScreen copy = screen_;

  SetColor(kYellow, kBlack);
  SendLine("");
  SendLine("Your sysop has dropped to DOS.....");
  FlushCaller();
  std::error_code ec;
  const std::filesystem::path directory = std::filesystem::current_path(ec);

  interpreter_.SetAttribute(kDefaultAttribute);
  screen_.ClearWindow(kDefaultAttribute);
  LocalText("Type EXIT to return to the door.....\r\n");
  // Drawn by Suspend once the keyboard is the shell's: what the sysop types on seeing it
  // must reach the shell with its line ends as typed.
  console_->Suspend(screen_);
  // A shell that is missing or fails simply returns here.
  if (shell_runner_) {
    shell_runner_(environment_);
  } else {
    RunShell(environment_, console_->TerminalInFd(), console_->TerminalOutFd());
  }
  console_->Resume();
  if (!directory.empty()) std::filesystem::current_path(directory, ec);

  screen_ = copy;
  interpreter_.SetAttribute(attribute);
  screen_.MoveCursor(column, row);
  SetColor(attribute & 15, attribute >> 4);
  RestoreAfter(copy, column, row, attribute);
  Flush();
}

}  // namespace paxly
