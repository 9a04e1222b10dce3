// The sysop's chat with the caller: the split screen for ANSI callers, the line chat else.

#include <string>

#include "door/link/caller_io.h"
#include "door/link/screen_text.h"

namespace paxly {
namespace {

constexpr unsigned char kEsc = 27;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kDoubleRule = 0xCD;
constexpr int kRuleRow = 11;
constexpr int kLastTypingColumn = 79;  // column 80 is never typed into: it wraps
constexpr int kRowsKeptOnScroll = 4;
constexpr int kStatusRefreshSeconds = 60;

// One half of the split screen: its rows, its colour and where its writer is.
struct ChatHalf {
  int first_row;
  int last_row;
  int color;
  int column;
  int row;
};

}  // namespace

void DoorIo::ChatIdle(bool carrier_message) {
  Flush();
  Line* line = Remote() ? line_ : nullptr;
  int wait_ms = kStatusRefreshSeconds * 1000;
  // A lone ESC (the sysop's end of the chat) is told from a key sequence only after a while.
  if (int pending = console_->PendingKeyTimeoutMs(); pending > 0) wait_ms = pending;
  WaitResult result =
      clock_.WaitForInput(line, *console_, clock_.Monotonic() + std::chrono::milliseconds(wait_ms));
  CheckTerminate();
  // A dead line would wake every wait at once; the caller is gone, so the visit ends.
  if (result == WaitResult::kInterrupted && Remote() && CarrierLost() && !line_->ByteWaiting()) {
    if (!carrier_message) throw DoorExit{0};
    EndForLostCarrier();
  }
}

void DoorIo::SplitChat() {
  SendText("\f");
  MoveCursor(1, kRuleRow);
  SetColor(kYellow, kBlack);
  SendText(std::string(kScreenColumns, static_cast<char>(kDoubleRule)));
  MoveCursor(33, kRuleRow);
  SendText("[");
  SetColor(kLightGreen, kBlack);
  SendText(" Chat Mode ");
  SetColor(kYellow, kBlack);
  SendText("]");
  MoveCursor(1, 1);
  SetColor(kWhite, kBlack);

  ChatHalf sysop{1, 10, kWhite, 1, 1};
  ChatHalf caller{12, 21, kLightCyan, 1, 12};
  int last_color = kWhite;

  auto select = [&](ChatHalf& half) {
    if (last_color == half.color) return;
    SetColor(half.color, kBlack);
    MoveCursor(half.column, half.row);
    last_color = half.color;
  };
  auto scroll = [&](ChatHalf& half) {
    std::string kept;
    for (int r = half.last_row - kRowsKeptOnScroll + 1; r <= half.last_row; ++r) {
      for (int c = 1; c <= kScreenColumns; ++c) kept += static_cast<char>(screen_.At(c, r).glyph);
    }
    MoveCursor(1, half.first_row);
    SendText(Repeat("\x1b[K\r\n", half.last_row - half.first_row + 1));
    MoveCursor(1, half.first_row);
    SetColor(half.color, kBlack);
    last_color = half.color;
    SendText(kept);
    half.row = half.first_row + kRowsKeptOnScroll;
  };
  auto new_line = [&](ChatHalf& half) {
    select(half);
    half.column = 1;
    if (half.row == half.last_row) {
      scroll(half);
    } else {
      ++half.row;
    }
    MoveCursor(half.column, half.row);
  };
  auto wrap_word = [&](ChatHalf& half, unsigned char key) {
    std::optional<std::string> moved = WordAfterLastBlank(screen_, half.row);
    std::string word = moved.value_or("");
    // One more triplet than the word is long also takes the blank away.
    if (moved) SendText(Repeat(kErase, static_cast<int>(word.size()) + 1));
    new_line(half);
    word += static_cast<char>(key);
    SendText(word);
    half.column += static_cast<int>(word.size());
  };
  auto handle = [&](ChatHalf& half, unsigned char key) {
    if (key == kFormFeed) return;
    select(half);
    if (key == '\r' || (key == ' ' && half.column == kLastTypingColumn)) {
      new_line(half);
    } else if (key == kBackspace) {
      if (half.column != 1) {
        SendText(kErase);
        --half.column;
      }
    } else if (half.column == kScreenColumns) {
      wrap_word(half, key);
    } else {
      SendText(std::string(1, static_cast<char>(key)));
      ++half.column;
    }
  };

  // What GetKey does before it hands over a key (the status rows, the carrier test), but
  // each key is read from its own side: after a sysop key that was acted on, GetKey would
  // wait on and return the caller's next byte as the sysop's.
  auto start_key = [&] {
    DrawStatusLine(false);
    if (Remote() && CarrierLost()) {
      EndForLostCarrier();
    }
  };
  for (;;) {
    FlushCaller();  // each turn waits for a key: what was typed is seen first
    if (console_->KeyWaiting()) {
      start_key();
      unsigned char key = HandleLocalKey();
      if (key == kEsc) return;
      if (key != 0) handle(sysop, key);
    } else if (Remote() && line_ != nullptr && line_->ByteWaiting()) {
      start_key();
      handle(caller, line_->ReadByte());
    } else {
      ChatIdle(true);
    }
  }
}

void DoorIo::LineChat() {
  SetColor(kLightMagenta, kBlack);
  SendLine("");
  SendLine("Chat mode entered..........");
  SendLine("");
  double refreshed = Now();

  auto wrap = [&](unsigned char key) {
    if (screen_.CursorColumn() == kScreenColumns) {
      if (auto word = WordAfterLastBlank(screen_, screen_.CursorScreenRow())) {
        SendText(Repeat(kErase, static_cast<int>(word->size())));
        SendLine(" ");
        SendText(*word);
      }
    }
    SendText(std::string(1, static_cast<char>(key)));
  };
  auto handle = [&](unsigned char key) {
    if (key == 0) return;
    if (key == '\r') {
      SendLine("");
      SendLine("");
    } else if (key == ' ' || key == kBackspace) {
      SendText(std::string(1, static_cast<char>(key)));
    } else {
      wrap(key);
    }
  };

  for (;;) {
    FlushCaller();  // each turn waits for a key: what was typed is seen first
    if (Remote() && CarrierLost()) throw DoorExit{0};
    double now = Now();
    double since = now - refreshed;
    if (since < 0) since += 86400;
    if (since > kStatusRefreshSeconds) {
      DrawStatusLine(false);
      refreshed = now;
    }
    if (console_->KeyWaiting()) {
      SetColor(kWhite, kBlack);
      unsigned char key = HandleLocalKey();
      if (key == kEsc) break;
      handle(key);
    } else if (Remote() && line_ != nullptr && line_->ByteWaiting()) {
      SetColor(kLightCyan, kBlack);
      handle(line_->ReadByte());
    } else {
      ChatIdle(false);  // the line chat ends a lost visit without a word
    }
  }
  SetColor(kLightMagenta, kBlack);
  SendLine("");
  SendLine("Chat mode ended..........");
  Pause(1000);
}

void DoorIo::ChatMode() {
  chat_active_ = true;
  const int column = screen_.CursorColumn();
  const int row = screen_.CursorRow();
  const uint8_t attribute = interpreter_.Attribute();
  const LocalScreen copy = screen_;
  if (caller_.Ansi || DetectAnsi()) {
    SplitChat();
  } else {
    LineChat();
  }
  chat_active_ = false;
  SetColor(attribute & 15, attribute >> 4);
  RestoreAfter(copy, column, row, attribute);
  Flush();
}

}  // namespace paxly
