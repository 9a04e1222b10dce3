/*
 * Drives the description grid through its public keys and compares whole lines and the cursor
 * afterwards. The usual path is to build a grid from a few given lines, walk the cursor to a cell
 * with MoveTo, press a key and check against text padded to 50 cells. Comparing full lines also
 * catches characters lost or left behind away from the edited cell.
 */
#include "setup/catalog/detail_text.h"

#include <gtest/gtest.h>

namespace paxly::setup {
namespace {

// Lines not given stay empty strings, which the constructor turns into blanks. At most
// kDetailLineCount may be given, since i is not checked.
std::array<std::string, kDetailLineCount> Lines(std::initializer_list<std::string> given) {
  std::array<std::string, kDetailLineCount> lines;
  std::size_t i = 0;
  for (const std::string& line : given) lines[i++] = line;
  return lines;
}

std::string Padded(std::string text) {
  text.resize(DetailText::kColumns, ' ');
  return text;
}

// Starts from row 1, column 1, so the result doesn't depend on where the cursor was. With column
// at most 50 the Right calls stay on the row.
void MoveTo(DetailText& text, int row, int column) {
  text.PageUp();
  text.Home();
  for (int r = 1; r < row; ++r) text.Down();
  for (int c = 1; c < column; ++c) text.Right();
}

TEST(DetailTextTest, EveryLineIsFiftyCellsEvenUntouchedOnes) {
  // The 60 characters are cut to 50 and the five of "Short" padded, so cutting and padding are
  // both covered.
  DetailText text(Lines({"Short", std::string(60, 'y')}));
  for (const std::string& line : text.Lines()) EXPECT_EQ(50u, line.size());
  EXPECT_EQ(Padded("Short"), text.Line(1));
  EXPECT_EQ(std::string(50, 'y'), text.Line(2));
  EXPECT_EQ(Padded(""), text.Line(10));
}

TEST(DetailTextTest, OverwriteWrapsTheWordTypedIntoColumnFifty) {
  // A blank in column 47, d and e in 48 and 49: f in column 50 carries "def" down.
  DetailText text(Lines({std::string(46, 'a') + " de", "xxxxxx"}));
  MoveTo(text, 1, 50);
  text.Type('f');
  EXPECT_EQ(std::string(46, 'a') + "    ", text.Line(1));
  EXPECT_EQ(Padded("defxxx"), text.Line(2));
  EXPECT_EQ(2, text.Row());
  EXPECT_EQ(4, text.Column());
}

TEST(DetailTextTest, WrapWithoutABlankCarriesAllButTheFirstCharacter) {
  // "A" and 48 b fill columns 1 to 49 without a blank; the 48 b and the c make 49 carried
  // characters, hence column 50 below.
  std::string line = "A" + std::string(48, 'b');
  DetailText text(Lines({line}));
  MoveTo(text, 1, 50);
  text.Type('c');
  EXPECT_EQ(Padded("A"), text.Line(1));
  EXPECT_EQ(std::string(48, 'b') + "c ", text.Line(2));
  EXPECT_EQ(50, text.Column());
}

TEST(DetailTextTest, BlankDashOrPointInColumnFiftyDoNotWrap) {
  for (const char c : {' ', '-', '.'}) {
    // A fresh grid for each character, since the previous one left the cursor on row 2.
    DetailText text(Lines({std::string(49, 'a')}));
    MoveTo(text, 1, 50);
    text.Type(c);
    EXPECT_EQ(std::string(49, 'a') + c, text.Line(1));
    EXPECT_EQ(Padded(""), text.Line(2));
    EXPECT_EQ(2, text.Row());
    EXPECT_EQ(1, text.Column());
  }
}

TEST(DetailTextTest, TheLastCellTakesNothingAndRowTenDoesNotWrap) {
  DetailText text(Lines({}));
  MoveTo(text, 10, 50);
  text.Type('z');
  EXPECT_EQ(Padded(""), text.Line(10));
  text.ToggleInsert();
  text.Type('z');
  EXPECT_EQ(Padded(""), text.Line(10));
  // Insert mode on row 10 pushes nothing into the last cell either.
  DetailText full(Lines({"", "", "", "", "", "", "", "", "", std::string(49, 'q')}));
  full.ToggleInsert();
  MoveTo(full, 10, 1);
  full.Type('S');
  // S pushes the 49 q into columns 2 to 50, and the one reaching column 50 is blanked, so 48
  // remain.
  EXPECT_EQ("S" + std::string(48, 'q') + " ", full.Line(10));
}

TEST(DetailTextTest, InsertShiftsRightLosesTheLastCharacterAndNeverWraps) {
  DetailText text(Lines({"abc" + std::string(47, 'z')}));
  text.ToggleInsert();
  text.Type('S');
  EXPECT_EQ("Sabc" + std::string(46, 'z'), text.Line(1));
  EXPECT_EQ(2, text.Column());
  MoveTo(text, 1, 50);
  text.Type('W');
  EXPECT_EQ('W', text.At(1, 50));
  EXPECT_EQ(Padded(""), text.Line(2));
}

TEST(DetailTextTest, EditingKeys) {
  DetailText text(Lines({"abcdef", "second"}));
  MoveTo(text, 1, 3);
  text.Delete();
  EXPECT_EQ(Padded("abdef"), text.Line(1));
  // Delete left the cursor in column 3, so this blanks the b in column 2 without closing the gap.
  text.Backspace();
  EXPECT_EQ(Padded("a def"), text.Line(1));
  EXPECT_EQ(2, text.Column());
  text.Home();
  text.Backspace();  // at column 1: blanks the cell under the cursor
  EXPECT_EQ(Padded("  def"), text.Line(1));
  EXPECT_EQ(1, text.Column());
  text.Enter();
  EXPECT_EQ(2, text.Row());
  EXPECT_EQ(1, text.Column());
  EXPECT_EQ(Padded("second"), text.Line(2));  // Enter only moves
}

TEST(DetailTextTest, CursorNeverLeavesTheArea) {
  DetailText text(Lines({}));
  text.Left();
  text.Up();
  EXPECT_EQ(1, text.Row());
  EXPECT_EQ(1, text.Column());
  text.Down();
  text.Left();  // column 1 of row 2 to column 50 of row 1
  EXPECT_EQ(1, text.Row());
  EXPECT_EQ(50, text.Column());
  text.Right();  // and back
  EXPECT_EQ(2, text.Row());
  EXPECT_EQ(1, text.Column());
  text.PageDown();
  text.End();
  // From the last cell none of these three keys has anywhere to go.
  text.Right();
  text.Down();
  text.Enter();
  EXPECT_EQ(10, text.Row());
  EXPECT_EQ(50, text.Column());
}

TEST(DetailTextTest, OnlyCodesThirtyTwoToOneHundredTwentyTwoAreTyped) {
  DetailText text(Lines({}));
  // '{' is code 123, one past 'z' at 122, so this pins the upper limit.
  for (const char c : {'\t', '{', '~', '\x7f'}) text.Type(c);
  EXPECT_EQ(Padded(""), text.Line(1));
  EXPECT_EQ(1, text.Column());
  text.Type('z');
  EXPECT_EQ('z', text.At(1, 1));
}

TEST(DetailTextTest, ClearBlanksEverythingAndHomes) {
  DetailText text(Lines({"one", "two"}));
  MoveTo(text, 2, 3);
  text.Clear();
  for (const std::string& line : text.Lines()) EXPECT_EQ(Padded(""), line);
  EXPECT_EQ(1, text.Row());
  EXPECT_EQ(1, text.Column());
}

}  // namespace
}  // namespace paxly::setup
