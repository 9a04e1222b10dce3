#pragma once
// The text of the detailed description editor: ten lines of 50 cells with a cursor, as the
// editor's window shows them. Every key changes the cells; the stored lines are the cells
// read back, 50 characters each, trailing blanks included.
//
// Rows and columns are 1-based, as on the screen: rows 1..10, columns 1..50.

#include <array>
#include <string>

#include "common/item_record.h"

namespace paxly::setup {

class DetailText {
 public:
  static constexpr int kRows = kDetailLineCount;
  static constexpr int kColumns = 50;

  // The item's lines, each cut or blank-padded to 50 cells; the cursor at row 1, column 1,
  // overwrite mode.
  explicit DetailText(const std::array<std::string, kDetailLineCount>& lines);

  int Row() const { return row_; }
  int Column() const { return column_; }
  bool InsertMode() const { return insert_; }
  char At(int row, int column) const;
  const std::string& Line(int row) const;
  // Every line, exactly 50 characters.
  const std::array<std::string, kDetailLineCount>& Lines() const { return lines_; }

  // A typed character; only codes 32..122 are taken. In overwrite mode it replaces the cell
  // under the cursor, and a character other than a blank, "-" or "." typed into column 50
  // carries the word it ends to the start of the next line. In insert mode the rest of the
  // line moves right and its last character is lost. The last cell of row 10 takes nothing.
  void Type(char c);
  void ToggleInsert() { insert_ = !insert_; }
  void Enter();      // column 1 of the next line; nothing on row 10
  void Backspace();  // blanks the cell before the cursor and moves onto it (at column 1:
                     // blanks the cell under the cursor)
  void Delete();     // the rest of the line moves left; column 50 becomes blank
  void Left();       // from column 1 to column 50 of the line above
  void Right();      // from column 50 to column 1 of the line below
  void Up();
  void Down();
  void Home() { column_ = 1; }
  void End() { column_ = kColumns; }
  void PageUp() { row_ = 1; }
  void PageDown() { row_ = kRows; }
  // Every cell blank, the cursor at row 1, column 1.
  void Clear();

  // The characters Type takes: codes 32..122.
  static bool Printable(char c);

 private:
  std::string& CurrentLine() { return lines_[static_cast<std::size_t>(row_ - 1)]; }
  void WrapInto(char c);

  std::array<std::string, kDetailLineCount> lines_;
  int row_ = 1;
  int column_ = 1;
  bool insert_ = false;
};

}  // namespace paxly::setup
