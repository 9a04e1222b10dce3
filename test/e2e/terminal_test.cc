/*
 * Checks the code page 437 and UTF-8 conversions, then the Terminal emulator itself. Terminal
 * tests feed escape sequences or key presses to a fresh Terminal and read back cells, row text,
 * cursor or output, so no mode or leftover text passes from one test to another. FeedCp437 plays
 * the caller's line and Feed the sysop's UTF-8 terminal; the two differ in where a screen clear
 * leaves the cursor.
 */
#include "test/e2e/terminal.h"

#include <gtest/gtest.h>

#include "test/e2e/cp437.h"

namespace paxly::e2e {
namespace {

TEST(Cp437Test, GlyphsOfTheDoorsCharacters) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0xFE, "\u25A0"}, {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xBB, "\u2557"},
      {0xB0, "\u2591"}, {0xDB, "\u2588"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"},
      {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {0x01, "\u263A"}, {0x7F, "\u2302"},
      {'A', "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Encode(Cp437Glyph(c.byte)), c.utf8) << "byte " << int(c.byte);
  }
}

// The stream form passes ESC, CR, LF, BEL and BS through for the terminal to act on, while
// Cp437ToUtf8 turns even ESC into its glyph, a left arrow.
TEST(Cp437Test, StreamKeepsControlsAndDecodesTheRest) {
  EXPECT_EQ(Cp437StreamToUtf8("\x1b[0m\xFE\r\n\x07\x08"), "\x1b[0m\u25A0\r\n\x07\x08");
  EXPECT_EQ(Cp437ToUtf8("\x1b\xFE"), "\u2190\u25A0");
}

TEST(Cp437Test, Utf8DecodeRoundTripsAndReplacesBrokenBytes) {
  std::string text = "a\u00C7\u2554\U0001F600";
  EXPECT_EQ(Utf8Decode(text), U"a\u00C7\u2554\U0001F600");
  EXPECT_EQ(Utf8Decode("a\xC3"), U"a\uFFFD");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(Utf8Decode("\xFF" "b"), U"\uFFFDb");
}

TEST(TerminalTest, TextRowsAndPositions) {
  Terminal t;
  t.FeedCp437("\x1b[2;5HHello \xFE world\r\nnext");
  EXPECT_EQ(t.Row(2), "    Hello \u25A0 world");
  EXPECT_EQ(t.Row(3), "next");
  EXPECT_TRUE(t.HasTextAt(2, 5, "Hello"));
  EXPECT_FALSE(t.HasTextAt(2, 4, "Hello"));
  // Columns count cells, not UTF-8 bytes: "Hello " fills columns 5 to 10, so the three-byte square
  // stands at 11.
  EXPECT_EQ(t.Find("\u25A0 world"), (Position{2, 11}));
  EXPECT_FALSE(t.Find("absent"));
  EXPECT_EQ(t.TextAt(3, 1, 6), "next  ");
  EXPECT_EQ(t.Cursor(), (Position{3, 5}));
  EXPECT_NE(t.Dump().find(" 2 |    Hello"), std::string::npos);
}

// The door's colour sequences and the bright forms a curses back-end uses, read back as PC
// colours.
TEST(TerminalTest, CellColoursAsPcColours) {
  struct Case {
    const char* sequence;
    int fore, back;
    bool blink;
    int attribute;
  };
  const Case cases[] = {
      {"\x1b[0;1;33;44m", 14, 1, false, 0x1E},
      {"\x1b[0;37;40m", 7, 0, false, 0x07},
      {"\x1b[0;5;1;37;41m", 15, 4, true, 0xCF},
      {"\x1b[0;36;45m", 3, 5, false, 0x53},
      {"\x1b[0m", 7, 0, false, 0x07},
      {"\x1b[0;93;104m", 14, 9, false, 0x9E},
      {"\x1b[0;7m", 0, 7, false, 0x70},
      {"\x1b[0;38;5;12;48;5;6m", 9, 3, false, 0x39},
  };
  for (const Case& c : cases) {
    Terminal t;
    t.Feed(std::string(c.sequence) + "X");
    Cell cell = t.At(1, 1);
    EXPECT_EQ(cell.ch, U'X');
    EXPECT_EQ(cell.PcFore(), c.fore) << c.sequence + 1;
    EXPECT_EQ(cell.PcBack(), c.back) << c.sequence + 1;
    EXPECT_EQ(cell.blink, c.blink) << c.sequence + 1;
    // Blink and a bright background share the top bit: 93;104 gives 14 + 16 * (9 & 7) + 128 = 0x9E
    // although the cell does not blink.
    EXPECT_EQ(cell.PcAttribute(), c.attribute) << c.sequence + 1;
  }
}

TEST(TerminalTest, KeysAsAnXtermSendsThem) {
  struct Case {
    Key key;
    const char* normal;
    const char* application;  // after ESC [?1h, as curses sets with keypad()
  };
  const Case cases[] = {
      {Key::kF1, "\x1bOP", "\x1bOP"},        {Key::kF4, "\x1bOS", "\x1bOS"},
      {Key::kF5, "\x1b[15~", "\x1b[15~"},    {Key::kF6, "\x1b[17~", "\x1b[17~"},
      {Key::kF7, "\x1b[18~", "\x1b[18~"},    {Key::kF9, "\x1b[20~", "\x1b[20~"},
      {Key::kF10, "\x1b[21~", "\x1b[21~"},   {Key::kHome, "\x1b[H", "\x1bOH"},
      {Key::kEnd, "\x1b[F", "\x1bOF"},       {Key::kPageUp, "\x1b[5~", "\x1b[5~"},
      {Key::kPageDown, "\x1b[6~", "\x1b[6~"}, {Key::kUp, "\x1b[A", "\x1bOA"},
      {Key::kLeft, "\x1b[D", "\x1bOD"},      {Key::kInsert, "\x1b[2~", "\x1b[2~"},
      {Key::kDelete, "\x1b[3~", "\x1b[3~"},  {Key::kEnter, "\r", "\r"},
      {Key::kEscape, "\x1b", "\x1b"},
  };
  for (const Case& c : cases) {
    Terminal t;
    t.PressKey(c.key);
    EXPECT_EQ(t.TakeOutput(), c.normal) << static_cast<int>(c.key);
    t.Feed("\x1b[?1h");
    t.PressKey(c.key);
    // The earlier TakeOutput emptied the output, so this holds the second press alone.
    EXPECT_EQ(t.TakeOutput(), c.application) << static_cast<int>(c.key);
  }
  Terminal t;
  t.PressAlt('d');
  EXPECT_EQ(t.TakeOutput(), "\x1b" "d");
}

TEST(TerminalTest, CallerStreamClearHomesTheCursorAsBbsTerminalsDo) {
  Terminal t;
  t.FeedCp437("\x1b[5;9Hold\x1b[2");
  // The J completes the clear begun in the previous feed. The doubled ESC then checks that a
  // broken match starts again at the second ESC; if it did not, the cursor would stay at row 2,
  // column 2.
  t.FeedCp437("Jnew\x1b[2;2H\x1b\x1b[2J");
  EXPECT_EQ(t.Row(1), "");
  EXPECT_EQ(t.Row(5), "");
  EXPECT_EQ(t.Cursor(), (Position{1, 1}));
  Terminal plain;  // the sysop's terminal is an xterm: the cursor stays
  plain.Feed("\x1b[5;9H\x1b[2J");
  EXPECT_EQ(plain.Cursor(), (Position{5, 9}));
}

TEST(TerminalTest, AnswersACursorPositionQuery) {
  Terminal t;
  t.Feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(t.TakeOutput(), "\x1b[3;7R");
  EXPECT_EQ(t.TakeOutput(), "");
}

TEST(TerminalTest, TracksTheAlternateScreenAndTheBell) {
  Terminal t;
  t.Feed("main");
  t.Feed("\x1b[?1049h" "alt\x07");
  EXPECT_TRUE(t.AltScreen());
  EXPECT_EQ(t.Bells(), 1);
  // Leaving the alternate screen must bring back "main", untouched by the "alt" written meanwhile.
  t.Feed("\x1b[?1049l");
  EXPECT_FALSE(t.AltScreen());
  EXPECT_EQ(t.Row(1), "main");
}

}  // namespace
}  // namespace paxly::e2e
