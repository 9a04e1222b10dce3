/*
 * Drives screens through their public calls and reads them back by absolute position, which checks
 * the window-relative cursor against the real cell layout. Write sends text through Put, so
 * wrapping and scrolling happen as in normal output, while WriteAt places text that window
 * operations must leave alone. Each test builds its own screens and shares no state with the
 * others.
 */
#include "platform/local_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace paxly {
namespace {

// Trailing blanks are trimmed, so a cleared row reads as an empty string whatever its attribute;
// attributes need a separate check through At.
std::string RowText(const LocalScreen& s, int row) {
  std::string text;
  for (int c = 1; c <= kScreenColumns; ++c) text.push_back(static_cast<char>(s.At(c, row).glyph));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void Write(LocalScreen& s, std::string_view text, std::uint8_t attr = 7) {
  for (char c : text) s.Put(static_cast<std::uint8_t>(c), attr);
}

TEST(LocalScreenTest, WritingColumn80WrapsToTheNextRow) {
  LocalScreen s;
  s.SetWindow(1, 23);
  s.MoveCursor(79, 1);
  // The first two letters fill columns 79 and 80, and the second one wraps the cursor, so the
  // third lands in column 1 of row 2 and leaves the cursor in column 2.
  Write(s, "abc", 0x1E);
  EXPECT_EQ(s.At(79, 1), (Cell{'a', 0x1E}));
  EXPECT_EQ(s.At(80, 1), (Cell{'b', 0x1E}));
  EXPECT_EQ(s.At(1, 2), (Cell{'c', 0x1E}));
  EXPECT_EQ(s.CursorColumn(), 2);
  EXPECT_EQ(s.CursorRow(), 2);
}

TEST(LocalScreenTest, LineFeedOnTheLastWindowRowScrollsOnlyTheWindow) {
  LocalScreen s;
  s.WriteAt(1, 24, "status", 0x70);
  s.SetWindow(1, 23);
  for (int row = 1; row <= 23; ++row) {
    s.MoveCursor(1, row);
    Write(s, "row" + std::to_string(row));
  }
  s.CarriageReturn();
  s.LineFeed(0x40);
  EXPECT_EQ(RowText(s, 1), "row2");
  EXPECT_EQ(RowText(s, 22), "row23");
  EXPECT_EQ(RowText(s, 23), "");
  EXPECT_EQ(s.At(1, 23).attribute, 0x40);
  EXPECT_EQ(RowText(s, 24), "status");
  EXPECT_EQ(s.CursorRow(), 23);
}

TEST(LocalScreenTest, WrapFromTheBottomRightCornerScrolls) {
  LocalScreen s;
  s.SetWindow(24, 25);
  // Window row 2 is screen row 25. Writing x there fills column 80 and scrolls at once, so x has
  // moved up to row 24 before y is written.
  s.MoveCursor(80, 2);
  Write(s, "xy");
  EXPECT_EQ(s.At(80, 24).glyph, 'x');
  EXPECT_EQ(s.At(1, 25).glyph, 'y');
}

TEST(LocalScreenTest, CursorIsRelativeToTheWindowAndMovesOutsideAreIgnored) {
  LocalScreen s;
  s.SetWindow(24, 25);
  EXPECT_TRUE(s.MoveCursor(5, 2));
  EXPECT_EQ(s.CursorScreenRow(), 25);
  EXPECT_FALSE(s.MoveCursor(5, 3));
  EXPECT_FALSE(s.MoveCursor(0, 1));
  EXPECT_FALSE(s.MoveCursor(81, 1));
  EXPECT_EQ(s.CursorColumn(), 5);
  EXPECT_EQ(s.CursorRow(), 2);
  s.SetWindow(0, 3);   // invalid ranges are ignored
  s.SetWindow(5, 26);
  s.SetWindow(9, 8);
  EXPECT_EQ(s.WindowFirst(), 24);
}

TEST(LocalScreenTest, ClearsTouchOnlyTheirPart) {
  LocalScreen s;
  for (int row = 1; row <= 25; ++row) s.WriteAt(1, row, std::string(80, 'x'), 7);
  s.SetWindow(1, 23);
  // Clearing from column 41 must leave exactly the 40 letters in columns 1 to 40.
  s.MoveCursor(41, 5);
  s.ClearToEndOfRow(0x10);
  EXPECT_EQ(RowText(s, 5), std::string(40, 'x'));
  EXPECT_EQ(s.At(80, 5), (Cell{' ', 0x10}));
  EXPECT_EQ(s.CursorColumn(), 41);
  s.ClearWindow();
  EXPECT_EQ(RowText(s, 23), "");
  EXPECT_EQ(RowText(s, 24), std::string(80, 'x'));
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(LocalScreenTest, BackspaceStopsAtColumnOneAndDirectWritesClip) {
  LocalScreen s;
  s.Backspace();
  EXPECT_EQ(s.CursorColumn(), 1);
  s.MoveCursor(3, 1);
  s.Backspace();
  EXPECT_EQ(s.CursorColumn(), 2);
  s.WriteAt(78, 25, "abcdef", 7);
  EXPECT_EQ(s.At(80, 25).glyph, 'c');
  s.SetCell(0, 0, Cell{'z', 7});
  s.SetCell(81, 1, Cell{'z', 7});
  // Equality includes the cursor, so the expected screen needs it at column 2 as well. Unchecked,
  // column 81 of row 1 would map to index 80, the first cell of row 2, and this comparison would
  // catch it.
  EXPECT_EQ(s, [&] {
    LocalScreen t;
    t.WriteAt(78, 25, "abc", 7);
    t.MoveCursor(2, 1);
    return t;
  }());
}

TEST(LocalScreenTest, EqualityComparesCellsCursorAndWindow) {
  LocalScreen a, b;
  EXPECT_EQ(a, b);
  // The glyph is still a blank, so only the attribute makes the screens differ.
  b.SetCell(1, 1, Cell{' ', 0x17});
  EXPECT_NE(a, b);
  LocalScreen c;
  c.MoveCursor(2, 1);
  EXPECT_NE(a, c);
  LocalScreen d;
  d.SetWindow(1, 23);
  EXPECT_NE(a, d);
}

}  // namespace
}  // namespace paxly
