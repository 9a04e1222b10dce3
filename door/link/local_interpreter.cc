#include "door/link/local_interpreter.h"

#include <algorithm>
#include <array>

namespace paxly {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr int kTabWidth = 8;

// ANSI colour digit (0-7) to PC colour: red and blue, cyan and brown swap places.
constexpr std::array<std::uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// The n-th parameter (from 0) of a parameter text such as "12;5"; a missing one (";;", a
// leading ";" or past the end) counts as 0. Values are capped at kMaxEscapeParameter.
int Parameter(std::string_view text, int n) {
  // For "12;5" and n = 1, this cuts off "12;" and the loop below reads 5. The text must hold
  // digits and semicolons only, since nothing here checks for other characters; WithParameters
  // stores no others.
  for (; n > 0; --n) {
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) return 0;
    text.remove_prefix(semicolon + 1);
  }
  int value = 0;
  for (char c : text) {
    if (c == ';') break;
    // Checked before multiplying, so a long run of digits cannot overflow: the value passes the
    // cap by one step at most and is brought back to it at the end.
    if (value <= kMaxEscapeParameter) value = value * 10 + (c - '0');
  }
  return std::min(value, kMaxEscapeParameter);
}

}  // namespace

void LocalInterpreter::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Most of a screenful is glyphs outside any sequence: those go straight to the model
    // (what Plain and Write do for them), without the dispatch each control byte needs.
    if (byte >= 32 && byte != 127 && escape_.empty()) {
      screen_.Put(byte, attribute_);
      continue;
    }
    Feed(byte);
  }
}

void LocalInterpreter::Feed(std::uint8_t byte) {
  // Length 0 is plain text, 1 is ESC, 2 is ESC [, and anything longer has a digit in third place,
  // because NoParameters stores nothing else there.
  if (escape_.empty()) {
    Plain(byte);
  } else if (escape_.size() == 1) {
    AfterEsc(byte);
  } else if (escape_.size() == 2) {
    NoParameters(byte);
  } else {
    WithParameters(byte);
  }
}

// Reading resets the count, so a bell is reported once.
int LocalInterpreter::TakeBells() {
  int n = bells_;
  bells_ = 0;
  return n;
}

void LocalInterpreter::Plain(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return;
    case 8:
    case 127:
      // A backspace erases here: step back, overwrite with a blank, step back again. In column 1
      // there is nothing to erase on this row, so it is ignored.
      if (screen_.CursorColumn() == 1) return;
      screen_.Backspace();
      screen_.Put(' ', attribute_);
      screen_.Backspace();
      return;
    case 9:
      // Puts at least one blank and stops at columns 9, 17, 25 and so on: eight blanks from column
      // 1, one from column 8.
      do {
        screen_.Put(' ', attribute_);
      } while (screen_.CursorColumn() % kTabWidth != 1);
      return;
    case 12:
      screen_.ClearWindow(attribute_);
      return;
    case kEsc:
      escape_.assign(1, static_cast<char>(kEsc));
      return;
    default:
      Write(byte);
  }
}

// Knows fewer control bytes than Plain. The byte after a stray ESC comes straight here, so a
// backspace then moves without erasing, and a 0, tab or form feed is put on the screen as a
// character.
void LocalInterpreter::Write(std::uint8_t byte) {
  switch (byte) {
    case 13: screen_.CarriageReturn(); break;
    case 10: screen_.LineFeed(attribute_); break;
    case 7: ++bells_; break;
    case 8: screen_.Backspace(); break;
    default: screen_.Put(byte, attribute_);
  }
}

void LocalInterpreter::AfterEsc(std::uint8_t byte) {
  if (byte == '[') {
    escape_.push_back('[');
    return;
  }
  // ESC without "[" starts no sequence: it is shown as a character and the byte after it is
  // written too. With ESC ESC the first is shown and escape_ keeps holding one ESC for the second.
  Write(kEsc);
  if (byte == kEsc) return;  // the new ESC opens a sequence of its own
  escape_.clear();
  Write(byte);
}

// Without a number a move goes one step, while an explicit 0 moves nowhere. Clearing to the end of
// the row and saving or restoring the cursor work only in this form; Final has no case for them.
void LocalInterpreter::NoParameters(std::uint8_t byte) {
  if (IsDigit(byte)) {
    escape_.push_back(static_cast<char>(byte));
    return;
  }
  escape_.clear();
  switch (byte) {
    case 'A': MoveBy(0, -1); break;
    case 'B': MoveBy(0, 1); break;
    case 'C': MoveBy(1, 0); break;
    case 'D': MoveBy(-1, 0); break;
    case 'H':
    case 'F': screen_.MoveCursor(1, 1); break;
    case 'K': screen_.ClearToEndOfRow(attribute_); break;
    case 's':
      saved_column_ = screen_.CursorColumn();
      saved_row_ = screen_.CursorRow();
      break;
    case 'u': screen_.MoveCursor(saved_column_, saved_row_); break;
    default: break;  // dropped, ";" and "m" included
  }
}

void LocalInterpreter::WithParameters(std::uint8_t byte) {
  if (IsDigit(byte) || byte == ';') {
    // When the buffer is full further digits are dropped, but the sequence stays open until its
    // final byte, so the excess does not appear as text.
    if (escape_.size() < kMaxEscapeBuffer) escape_.push_back(static_cast<char>(byte));
    return;
  }
  Final(byte);
  // Only now, because Final reads the parameters in place from escape_.
  escape_.clear();
}

void LocalInterpreter::Final(std::uint8_t final_byte) {
  // Read in place, without a list of numbers: the door sends about one sequence for every
  // dozen bytes, and only "m" has more than two parameters.
  std::string_view text(escape_);
  text.remove_prefix(2);
  const int first = Parameter(text, 0);
  switch (final_byte) {
    case 'A': MoveBy(0, -first); break;
    case 'B': MoveBy(0, first); break;
    case 'C': MoveBy(first, 0); break;
    case 'D': MoveBy(-first, 0); break;
    case 'H':
    case 'F': {
      // "5H" goes to row 5, column 1, and "5;10H" to row 5, column 10. When no digit follows the
      // semicolon, as in "5;H", the cursor stays where it is.
      std::size_t semicolon = text.find(';');
      if (semicolon == std::string_view::npos) {
        screen_.MoveCursor(1, first);
      } else if (semicolon + 1 < text.size() && IsDigit(static_cast<std::uint8_t>(text[semicolon + 1]))) {
        screen_.MoveCursor(Parameter(text, 1), first);
      }
      break;
    }
    case 'J':
      if (first == 2) screen_.ClearWindow(attribute_);
      break;
    case 'm':
      // Applies the codes from left to right, so "1;31" sets bright and then red. An empty
      // parameter counts as 0: "1;" ends with a reset to the default colour.
      for (std::string_view rest = text;;) {
        Sgr(Parameter(rest, 0));
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
      }
      break;
    default: break;
  }
}

void LocalInterpreter::MoveBy(int columns, int rows) {
  if (columns == 0 && rows == 0) return;
  screen_.MoveCursor(screen_.CursorColumn() + columns, screen_.CursorRow() + rows);
}

// The attribute holds the text colour in bits 0-2, bright in bit 3, the background in bits 4-6 and
// blink in bit 7. Each mask clears only its own colour, so "1;31" and "31;1" give the same result.
// Code 31 becomes PC colour 4, and 44 becomes 1 shifted to 0x10. Other codes change nothing.
void LocalInterpreter::Sgr(int n) {
  if (n == 0) {
    attribute_ = kDefaultAttribute;
  } else if (n == 1) {
    attribute_ |= 0x08;
  } else if (n == 5) {
    attribute_ |= 0x80;
  } else if (n >= 30 && n <= 37) {
    attribute_ = static_cast<std::uint8_t>((attribute_ & ~0x07) | kAnsiToPc[n - 30]);
  } else if (n >= 40 && n <= 47) {
    attribute_ = static_cast<std::uint8_t>((attribute_ & ~0x70) | (kAnsiToPc[n - 40] << 4));
  }
}

}  // namespace paxly
