#pragma once
// The sysop's 80 x 25 text screen as a value: one code page 437 byte and one PC attribute per
// cell, a cursor and a window. Whatever draws the console (the door's interpreter, the status
// rows, the setup program's windows) writes here; the console back-end only copies it to the
// terminal at flush points, and tests compare whole screens with operator==.
//
// Coordinates are 1-based. The cursor is kept relative to the window: column 1..80, row
// 1..(last - first + 1). Direct cell access (At, SetCell, WriteAt) uses absolute screen rows
// 1..25 and ignores the window, which is how the status rows 24-25 are drawn.
//
// Attributes are the PC form: bits 0-3 foreground, bits 4-6 background, bit 7 blink.

#include <array>
#include <cstdint>
#include <string_view>

namespace paxly {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::uint8_t kDefaultAttribute = 7;  // light grey on black

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = kDefaultAttribute;
  bool operator==(const Cell&) const = default;
};

class LocalScreen {
 public:
  LocalScreen();  // all blank in light grey, window = whole screen, cursor at 1,1

  // The window is rows first..last (absolute, 1..25, first <= last), columns 1-80. Setting it
  // homes the cursor. An invalid range is ignored.
  void SetWindow(int first_row, int last_row);
  int WindowFirst() const { return window_first_; }
  int WindowLast() const { return window_last_; }
  int WindowHeight() const { return window_last_ - window_first_ + 1; }

  // Cursor, relative to the window.
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  int CursorScreenRow() const { return window_first_ + row_ - 1; }
  // Returns false and leaves the cursor alone when (column,row) is outside the window.
  bool MoveCursor(int column, int row);

  // Writes one glyph at the cursor and advances; after column 80 the cursor wraps to column 1
  // of the next row, scrolling the window when it was on the window's last row. (Here, so
  // the interpreter's loop over a screenful of text inlines it.)
  void Put(std::uint8_t glyph, std::uint8_t attribute) {
    cells_[static_cast<std::size_t>((CursorScreenRow() - 1) * kScreenColumns + (column_ - 1))] =
        Cell{glyph, attribute};
    if (column_ < kScreenColumns) {
      ++column_;
      return;
    }
    column_ = 1;
    LineFeed(attribute);
  }
  void CarriageReturn() { column_ = 1; }
  // Next row, same column; on the window's last row the window scrolls up by one and the new
  // bottom row is blanked with `attribute`.
  void LineFeed(std::uint8_t attribute = kDefaultAttribute);
  // One column left, nothing in column 1 (the cell is not changed).
  void Backspace();
  // Blanks the window with `attribute` and homes the cursor.
  void ClearWindow(std::uint8_t attribute = kDefaultAttribute);
  // Blanks from the cursor to column 80 of the cursor's row; the cursor stays.
  void ClearToEndOfRow(std::uint8_t attribute = kDefaultAttribute);
  void ScrollWindowUp(std::uint8_t attribute = kDefaultAttribute);

  // Absolute access, 1-based; positions outside the screen read as a default cell and are
  // ignored on write. (At is here so the console's cell-by-cell comparison inlines it.)
  Cell At(int column, int screen_row) const {
    if (column < 1 || column > kScreenColumns || screen_row < 1 || screen_row > kScreenRows) {
      return Cell{};
    }
    return cells_[static_cast<std::size_t>((screen_row - 1) * kScreenColumns + (column - 1))];
  }
  void SetCell(int column, int screen_row, Cell cell);
  // Writes the bytes from (column, screen_row) to the right, clipped at column 80.
  void WriteAt(int column, int screen_row, std::string_view glyphs, std::uint8_t attribute);
  // Blanks one whole screen row.
  void ClearRow(int screen_row, std::uint8_t attribute = kDefaultAttribute);

  bool operator==(const LocalScreen&) const = default;

 private:
  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  int window_first_ = 1;
  int window_last_ = kScreenRows;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace paxly
