/*
 * Turns editor keystrokes into changes of a fixed grid of blank-padded lines and a cursor. Typing
 * works on the row under the cursor and then advances it, spilling into the next row through
 * WrapInto or Right. Each edit leaves its line exactly kWidth characters long, and the index
 * arithmetic relies on that.
 */
#include "setup/catalog/detail_text.h"

#include <stdexcept>

namespace paxly::setup {
namespace {

constexpr std::size_t kWidth = static_cast<std::size_t>(DetailText::kColumns);

bool EndsNoWord(char c) { return c == ' ' || c == '-' || c == '.'; }

}  // namespace

DetailText::DetailText(const std::array<std::string, kDetailLineCount>& lines) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    lines_[i] = lines[i].substr(0, kWidth);
    lines_[i].resize(kWidth, ' ');
  }
}

char DetailText::At(int row, int column) const {
  if (column < 1 || column > kColumns) throw std::out_of_range("detail column");
  return Line(row)[static_cast<std::size_t>(column - 1)];
}

const std::string& DetailText::Line(int row) const {
  if (row < 1 || row > kRows) throw std::out_of_range("detail row");
  return lines_[static_cast<std::size_t>(row - 1)];
}

bool DetailText::Printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 122;
}

void DetailText::Type(char c) {
  if (!Printable(c)) return;
  const bool last_cell = column_ == kColumns;
  // Tested before the wrap, so WrapInto can count on a row below.
  if (last_cell && row_ == kRows) return;
  if (!insert_ && last_cell && !EndsNoWord(c)) {
    WrapInto(c);
    return;
  }
  std::string& line = CurrentLine();
  const auto at = static_cast<std::size_t>(column_ - 1);
  if (insert_) {
    line.insert(at, 1, c);
    line.resize(kWidth);
    // Row 10 keeps its last cell blank in insert mode too, so a character pushed there is dropped.
    if (row_ == kRows) line[kWidth - 1] = ' ';
  } else {
    line[at] = c;
  }
  if (last_cell) {
    Right();
  } else {
    ++column_;
  }
}

// The word the typed character ends moves to the next line: what follows the line's last
// blank before column 50 (all but the first character when there is no blank).
void DetailText::WrapInto(char c) {
  std::string& line = CurrentLine();
  // The search stops at index 48, column 49, because the cell in column 50 is about to be replaced
  // and may be blank itself.
  const std::size_t blank = line.find_last_of(' ', kWidth - 2);
  const std::size_t from = blank == std::string::npos ? 1 : blank + 1;
  // With "de" in columns 48 and 49 and f typed, blank is 46, from is 47 and carried becomes "def",
  // leaving the cursor in column 4.
  std::string carried = line.substr(from, kWidth - 1 - from);
  for (std::size_t k = from; k < kWidth; ++k) line[k] = ' ';
  carried += c;
  ++row_;
  std::string& next = CurrentLine();
  // Overwrites the start of the next line instead of inserting, so its length holds; carried is at
  // most 49 characters.
  next.replace(0, carried.size(), carried);
  column_ = static_cast<int>(carried.size()) + 1;
}

void DetailText::Enter() {
  if (row_ == kRows) return;
  ++row_;
  column_ = 1;
}

void DetailText::Backspace() {
  std::string& line = CurrentLine();
  if (column_ == 1) {
    line[0] = ' ';
    return;
  }
  --column_;
  line[static_cast<std::size_t>(column_ - 1)] = ' ';
}

void DetailText::Delete() {
  std::string& line = CurrentLine();
  // Erasing shortens the line by one, and the blank added at the end restores the 50 cells.
  line.erase(static_cast<std::size_t>(column_ - 1), 1);
  line.push_back(' ');
}

void DetailText::Left() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  }
}

void DetailText::Right() {
  if (column_ < kColumns) {
    ++column_;
  } else if (row_ < kRows) {
    ++row_;
    column_ = 1;
  }
}

void DetailText::Up() {
  if (row_ > 1) --row_;
}

void DetailText::Down() {
  if (row_ < kRows) ++row_;
}

void DetailText::Clear() {
  for (std::string& line : lines_) line.assign(kWidth, ' ');
  row_ = 1;
  column_ = 1;
}

}  // namespace paxly::setup
