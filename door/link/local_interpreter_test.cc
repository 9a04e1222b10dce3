/*
 * Feeds byte strings to an interpreter over a real LocalScreen and checks where the cursor stops,
 * which attribute is left and what the cells hold. One parameterised body runs a table of short
 * inputs; the separate tests need a prepared status row, several Feed calls or a very long input.
 * The window is set to rows 1-23 before the bytes arrive, because moves, wrapping and scrolling
 * are judged against it.
 */
#include "door/link/local_interpreter.h"

#include <gtest/gtest.h>

#include <random>

#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using testing::RowText;

// Bytes in; cursor, attribute and the text of one row out. Every case starts on a cleared
// 23-row window with the cursor at (start_column, start_row) and attribute 7.
struct InterpreterCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique and made of letters, digits and underscores.
  const char* name;
  // A std::string and not a char pointer, so that a case can carry a NUL byte by giving its
  // length.
  std::string bytes;
  int start_column;
  int start_row;
  int column;
  int row;
  // PC attribute byte: foreground in bits 0-2, bright in bit 3, background in bits 4-6, blink in
  // bit 7. Bright white on red, blinking, is 0x80 + 0x40 + 0x0F = 0xCF.
  int attribute;
  // May differ from the cursor's final row: a tab in column 80 wraps to row 2, while row 1 is the
  // one compared.
  int check_row;
  std::string row_text;
};

class InterpreterTable : public ::testing::TestWithParam<InterpreterCase> {};

TEST_P(InterpreterTable, CursorAttributeAndCells) {
  const InterpreterCase& c = GetParam();
  LocalScreen screen;
  screen.SetWindow(1, 23);
  ASSERT_TRUE(screen.MoveCursor(c.start_column, c.start_row));
  LocalInterpreter interpreter(screen);
  interpreter.Feed(c.bytes);
  EXPECT_EQ(screen.CursorColumn(), c.column);
  EXPECT_EQ(screen.CursorRow(), c.row);
  EXPECT_EQ(interpreter.Attribute(), c.attribute);
  EXPECT_EQ(RowText(screen, c.check_row), c.row_text);
}

const std::string E = "\x1b";

// ANSI and PC colour numbers swap red and blue, so 31 gives 4, and 46 (cyan, 6) gives 3 in the
// high half, 0x37. In "sgr_missing_is_zero" the attribute starts at 0x1F, 5 adds blink, the empty
// parameter resets it to 7 and 32 makes it 2. A ";" straight after "[" ends the sequence, so "32m"
// is written as three glyphs and the cursor stops in column 4. Moves are not clipped: 90 to the
// right of column 4 would be 94, so the cursor stays.
INSTANTIATE_TEST_SUITE_P(
    Bytes, InterpreterTable,
    ::testing::Values(
        InterpreterCase{"plain", "AB", 1, 1, 3, 1, 7, 1, "AB"},
        InterpreterCase{"nul_ignored", std::string("A\0B", 3), 1, 1, 3, 1, 7, 1, "AB"},
        InterpreterCase{"crlf", "AB\r\nC", 1, 1, 2, 2, 7, 2, "C"},
        InterpreterCase{"backspace_destroys", "ABC\b", 1, 1, 3, 1, 7, 1, "AB"},
        InterpreterCase{"del_destroys", "AB\x7f", 1, 1, 2, 1, 7, 1, "A"},
        InterpreterCase{"backspace_col1_nothing", "\b", 1, 3, 1, 3, 7, 3, ""},
        InterpreterCase{"tab_from_col1", "\tX", 1, 1, 10, 1, 7, 1, "        X"},
        InterpreterCase{"tab_from_col8", "1234567\tX", 1, 1, 10, 1, 7, 1, "1234567 X"},
        InterpreterCase{"tab_at_col80_wraps", "\t", 80, 1, 1, 2, 7, 1, ""},
        InterpreterCase{"form_feed_clears_homes", "AB\fC", 5, 5, 2, 1, 7, 1, "C"},
        InterpreterCase{"write_col80_wraps", "XY", 80, 1, 2, 2, 7, 2, "Y"},
        InterpreterCase{"esc_esc_glyph", E + E + "[C", 1, 1, 3, 1, 7, 1, "\x1b"},
        InterpreterCase{"esc_other_shows_both", E + "Q", 1, 1, 3, 1, 7, 1, "\x1bQ"},
        InterpreterCase{"up_one", E + "[A", 4, 5, 4, 4, 7, 1, ""},
        InterpreterCase{"up_at_top_ignored", E + "[A", 4, 1, 4, 1, 7, 1, ""},
        InterpreterCase{"down_one", E + "[B", 4, 5, 4, 6, 7, 1, ""},
        InterpreterCase{"right_one", E + "[C", 4, 5, 5, 5, 7, 1, ""},
        InterpreterCase{"left_one", E + "[D", 4, 5, 3, 5, 7, 1, ""},
        InterpreterCase{"home_h", E + "[H", 4, 5, 1, 1, 7, 1, ""},
        InterpreterCase{"home_f", E + "[F", 4, 5, 1, 1, 7, 1, ""},
        InterpreterCase{"up_n", E + "[3A", 4, 5, 4, 2, 7, 1, ""},
        InterpreterCase{"right_n", E + "[10C", 4, 5, 14, 5, 7, 1, ""},
        InterpreterCase{"right_off_window_ignored", E + "[90C", 4, 5, 4, 5, 7, 1, ""},
        InterpreterCase{"down_off_window_ignored", E + "[30B", 4, 5, 4, 5, 7, 1, ""},
        InterpreterCase{"zero_moves_nothing", E + "[0C", 4, 5, 4, 5, 7, 1, ""},
        InterpreterCase{"goto_row_col", E + "[7;12H", 1, 1, 12, 7, 7, 1, ""},
        InterpreterCase{"goto_row_only", E + "[7H", 5, 1, 1, 7, 7, 1, ""},
        InterpreterCase{"goto_row_semicolon_no_move", E + "[5;H", 3, 2, 3, 2, 7, 1, ""},
        InterpreterCase{"goto_row_24_ignored", E + "[24;1H", 3, 2, 3, 2, 7, 1, ""},
        InterpreterCase{"goto_col_81_ignored", E + "[2;81H", 3, 2, 3, 2, 7, 1, ""},
        InterpreterCase{"clear_2j", "AB" + E + "[2J", 3, 3, 1, 1, 7, 3, ""},
        InterpreterCase{"clear_1j_nothing", "AB" + E + "[1J", 1, 3, 3, 3, 7, 3, "AB"},
        InterpreterCase{"clear_to_eol", "ABCD\b\b\b" + E + "[K", 1, 1, 2, 1, 7, 1, "A"},
        InterpreterCase{"zero_k_nothing", "ABCD\r" + E + "[0K", 1, 1, 1, 1, 7, 1, "ABCD"},
        InterpreterCase{"save_restore", E + "[s" + E + "[9;9H" + E + "[u", 4, 6, 4, 6, 7, 1, ""},
        InterpreterCase{"restore_unsaved_home", E + "[u", 4, 6, 1, 1, 7, 1, ""},
        InterpreterCase{"s_with_param_ignored", E + "[1s" + E + "[u", 4, 6, 1, 1, 7, 1, ""},
        InterpreterCase{"sgr_yellow_on_blue", E + "[0;1;33;44m", 1, 1, 1, 1, 0x1E, 1, ""},
        InterpreterCase{"sgr_blink_white_on_red", E + "[0;5;1;37;41m", 1, 1, 1, 1, 0xCF, 1, ""},
        InterpreterCase{"sgr_red_maps_to_pc4", E + "[31m", 1, 1, 1, 1, 4, 1, ""},
        InterpreterCase{"sgr_cyan_bg_maps_to_pc3", E + "[46m", 1, 1, 1, 1, 0x37, 1, ""},
        InterpreterCase{"sgr_bright_kept_by_colour", E + "[1m" + E + "[32m", 1, 1, 1, 1, 0x0A, 1, ""},
        InterpreterCase{"sgr_zero_resets", E + "[1;44m" + E + "[0m", 1, 1, 1, 1, 7, 1, ""},
        InterpreterCase{"sgr_empty_dropped", E + "[1;44m" + E + "[m", 1, 1, 1, 1, 0x1F, 1, ""},
        InterpreterCase{"sgr_missing_is_zero", E + "[1;44m" + E + "[5;;32m", 1, 1, 1, 1, 2, 1, ""},
        InterpreterCase{"leading_semicolon_dropped", E + "[;32m", 1, 1, 4, 1, 7, 1, "32m"},
        InterpreterCase{"sgr_unknown_ignored", E + "[7;22m", 1, 1, 1, 1, 7, 1, ""},
        InterpreterCase{"no_param_other_dropped", E + "[;X", 1, 1, 2, 1, 7, 1, "X"},
        InterpreterCase{"param_other_final_ignored", E + "[5ZX", 1, 1, 2, 1, 7, 1, "X"},
        InterpreterCase{"ansi_query_ignored", "AB" + E + "[6n\b \b\b \b", 1, 1, 1, 1, 7, 1, ""},
        InterpreterCase{"rip_query_ignored", E + "[!X", 1, 1, 2, 1, 7, 1, "X"},
        InterpreterCase{"write_uses_attribute", E + "[1;31mA", 1, 1, 2, 1, 0x0C, 1, "A"}),
    [](const ::testing::TestParamInfo<InterpreterCase>& info) { return info.param.name; });

// Row 23 is the last of the window, so the line feed after "bottom" moves that text up to row 22
// and leaves row 23 blank. Row 24 must keep both its text and its attribute.
TEST(LocalInterpreter, LineFeedOnLastWindowRowScrollsOnlyTheWindow) {
  LocalScreen screen;
  screen.WriteAt(1, 24, "STATUS", 112);
  screen.SetWindow(1, 23);
  LocalInterpreter interpreter(screen);
  interpreter.Feed("top");
  ASSERT_TRUE(screen.MoveCursor(1, 23));
  interpreter.Feed("bottom\r\n");
  EXPECT_EQ(RowText(screen, 22), "bottom");
  EXPECT_EQ(RowText(screen, 23), "");
  EXPECT_EQ(RowText(screen, 24), "STATUS");
  EXPECT_EQ(screen.At(1, 24).attribute, 112);
}

// The parameters apply in order: 0 gives 7, 1 makes it 0x0F, 33 makes it 0x0E and 44 makes it
// 0x1E. The BELs take no cell, so the cursor stays in column 2, and the second TakeBells finds the
// count already reset.
TEST(LocalInterpreter, WritesCellsInTheCurrentAttributeAndCountsBells) {
  LocalScreen screen;
  screen.SetWindow(1, 23);
  LocalInterpreter interpreter(screen);
  interpreter.Feed("\x1b[0;1;33;44mA\x07\x07");
  EXPECT_EQ(screen.At(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(interpreter.TakeBells(), 2);
  EXPECT_EQ(interpreter.TakeBells(), 0);
}

TEST(LocalInterpreter, EndlessSequenceStaysBoundedAndEndsAtItsFinalByte) {
  LocalScreen screen;
  screen.SetWindow(1, 23);
  LocalInterpreter interpreter(screen);
  interpreter.Feed("\x1b[");
  // Fed apart from its introducer: the sequence stays open between calls, and digits past the
  // limit are dropped rather than stored.
  interpreter.Feed(std::string(100000, '1'));
  EXPECT_LE(interpreter.EscapeBuffer().size(), kMaxEscapeBuffer);
  interpreter.Feed("CX");  // a huge move: ignored; then plain text again
  EXPECT_FALSE(interpreter.InSequence());
  EXPECT_EQ(RowText(screen, 1), "X");
}

TEST(LocalInterpreter, RandomBytesNeverLeaveTheScreenOrTheWindow) {
  // A fixed seed feeds the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  LocalScreen screen;
  screen.WriteAt(1, 24, "STATUS", 112);
  screen.SetWindow(1, 23);
  LocalInterpreter interpreter(screen);
  std::string bytes(64 * 1024, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  // Many sequences: bias a quarter of the bytes towards ESC, "[", digits and ";".
  for (std::size_t i = 0; i < bytes.size(); i += 4) bytes[i] = "\x1b[;5"[random() % 4];
  interpreter.Feed(bytes);
  // Checked once, after the last byte; earlier damage to row 24 would still show, as the test
  // never rewrites that row.
  EXPECT_GE(screen.CursorColumn(), 1);
  EXPECT_LE(screen.CursorColumn(), 80);
  EXPECT_GE(screen.CursorRow(), 1);
  EXPECT_LE(screen.CursorRow(), 23);
  EXPECT_LE(interpreter.EscapeBuffer().size(), kMaxEscapeBuffer);
  EXPECT_EQ(RowText(screen, 24), "STATUS");
}

}  // namespace
}  // namespace paxly
