/*
 * Keeps the text screen as one row-major array of cells, with a cursor stored relative to the
 * window. Cursor calls add the window's first row to reach a cell, and a line feed on the last
 * window row hands over to ScrollWindowUp. Writes at absolute positions go through SetCell, whose
 * bounds check also serves WriteAt and ClearRow.
 */
#include "platform/local_screen.h"

#include <algorithm>

namespace paxly {
namespace {

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

// Does no range check: column 1 of row 26 gives 2000, one past the last cell, which ScrollWindowUp
// needs as its end position.
std::size_t IndexOf(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

LocalScreen::LocalScreen() = default;

void LocalScreen::SetWindow(int first_row, int last_row) {
  if (first_row < 1 || last_row > kScreenRows || first_row > last_row) return;
  window_first_ = first_row;
  window_last_ = last_row;
  column_ = 1;
  row_ = 1;
}

bool LocalScreen::MoveCursor(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > WindowHeight()) return false;
  column_ = column;
  row_ = row;
  return true;
}

void LocalScreen::LineFeed(std::uint8_t attribute) {
  if (row_ < WindowHeight()) {
    ++row_;
  } else {
    ScrollWindowUp(attribute);
  }
}

void LocalScreen::Backspace() {
  if (column_ > 1) --column_;
}

void LocalScreen::ScrollWindowUp(std::uint8_t attribute) {
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(IndexOf(1, window_first_));
  auto end = cells_.begin() + static_cast<std::ptrdiff_t>(IndexOf(1, window_last_ + 1));
  // The destination starts before the source, so this overlapping forward copy is well defined. In
  // a one-row window the source is empty and only the fill acts.
  std::copy(first + kScreenColumns, end, first);
  std::fill(end - kScreenColumns, end, Cell{' ', attribute});
}

void LocalScreen::ClearWindow(std::uint8_t attribute) {
  for (int row = window_first_; row <= window_last_; ++row) ClearRow(row, attribute);
  column_ = 1;
  row_ = 1;
}

void LocalScreen::ClearToEndOfRow(std::uint8_t attribute) {
  for (int column = column_; column <= kScreenColumns; ++column) {
    cells_[IndexOf(column, CursorScreenRow())] = Cell{' ', attribute};
  }
}

void LocalScreen::SetCell(int column, int screen_row, Cell cell) {
  if (OnScreen(column, screen_row)) cells_[IndexOf(column, screen_row)] = cell;
}

void LocalScreen::WriteAt(int column, int screen_row, std::string_view glyphs,
                          std::uint8_t attribute) {
  for (char c : glyphs) {
    // The column keeps counting past 80 and SetCell drops the excess, so long text never spills
    // into the next row.
    SetCell(column++, screen_row, Cell{static_cast<std::uint8_t>(c), attribute});
  }
}

void LocalScreen::ClearRow(int screen_row, std::uint8_t attribute) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    SetCell(column, screen_row, Cell{' ', attribute});
  }
}

}  // namespace paxly
