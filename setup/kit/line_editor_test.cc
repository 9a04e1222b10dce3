/*
 * Drives the field editor through a table of cases: each starts a state from a text and options,
 * feeds it keys one at a time, then compares the buffer, the cursor and the last result. No kit or
 * screen is needed, because LineEditStart and LineEditFeed work on the state alone. A second test
 * checks TrimBlanks separately.
 */
#include "setup/kit/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keys.h"

namespace paxly::setup {
namespace {

// The cast goes through an unsigned byte so that a char above 127 becomes a code of 128..255 and
// not a negative number. Control codes pass through here too, which is how the table spells Ctrl-S
// or Ctrl-Y.
constexpr KeyPress K(char c) { return Plain(static_cast<std::uint8_t>(c)); }
constexpr KeyPress kLeft = Extended(scan::kLeft), kRight = Extended(scan::kRight),
                   kHome = Extended(scan::kHome), kEnd = Extended(scan::kEnd),
                   kIns = Extended(scan::kIns), kDel = Extended(scan::kDel),
                   kWordLeft = Extended(kCtrlLeftScan), kWordRight = Extended(kCtrlRightScan),
                   kBack = Plain(kBackspaceKey), kEnter = Plain(kEnterKey), kEsc = Plain(kEscKey);

// One plain key per character, in order; an empty text gives no keys at all.
std::vector<KeyPress> Typed(std::string_view text) {
  std::vector<KeyPress> keys;
  for (char c : text) keys.push_back(K(c));
  return keys;
}

struct Case {
  const char* name;
  const char* start;
  // Replaces options.max_length when the case runs, so the option helpers below can leave that
  // field at 0.
  std::size_t max_length;
  LineEditOptions options;  // max_length taken from the case
  std::vector<KeyPress> keys;
  const char* result;
  // Counted from 0, so it equals the text's length when the cursor stands after the last
  // character.
  std::size_t cursor;
  // The result of the last key fed; a case without keys ends as kEditing.
  LineEditResult end;
};

// These helpers switch on one option over the defaults, InsertAtEnd two. Plain {} in a row
// therefore means overwrite mode with the cursor at the start.
LineEditOptions Insert() { LineEditOptions o; o.insert_by_default = true; return o; }
LineEditOptions AtEnd() { LineEditOptions o; o.cursor_at_end = true; return o; }
LineEditOptions InsertAtEnd() { LineEditOptions o = Insert(); o.cursor_at_end = true; return o; }
LineEditOptions EraseFirst() { LineEditOptions o; o.erase_on_first_key = true; return o; }
LineEditOptions Upper() { LineEditOptions o; o.force_upper = true; return o; }

// Two rows traced: in "one two  three" the first word right goes from 0 to 4, the second passes
// "two" and both blanks to 9. In the full field "abc", Right moves to 1, X and Y overwrite offsets
// 1 and 2, and Z is refused because the cursor has reached the length 3, leaving "aXY".
TEST(LineEditorTest, KeysEditTheFieldAsSysopsExpect) {
  // The Esc row expects "zbc", not "abc": cancelling leaves the typed text in the state, so a
  // caller that wants the previous text must keep it or ignore the buffer.
  const std::vector<Case> cases = {
      {"overwrite from the start", "abc", 10, {}, Typed("XY"), "XYc", 2, LineEditResult::kEditing},
      {"insert from the start", "abc", 10, Insert(), Typed("XY"), "XYabc", 2, LineEditResult::kEditing},
      {"cursor at end appends", "abc", 10, AtEnd(), Typed("d"), "abcd", 4, LineEditResult::kEditing},
      {"Enter accepts", "abc", 10, {}, {kEnter}, "abc", 0, LineEditResult::kAccepted},
      {"Esc cancels", "abc", 10, {}, {K('z'), kEsc}, "zbc", 1, LineEditResult::kCancelled},
      {"Left and Right", "abc", 10, {}, {kRight, kRight, kLeft}, "abc", 1, LineEditResult::kEditing},
      {"Ctrl-S and Ctrl-D", "abc", 10, {}, {K(Ctrl('D')), K(Ctrl('D')), K(Ctrl('S'))}, "abc", 1,
       LineEditResult::kEditing},
      {"Left stops at the start", "abc", 10, {}, {kLeft}, "abc", 0, LineEditResult::kEditing},
      {"Right stops after the text", "ab", 10, {}, {kRight, kRight, kRight}, "ab", 2,
       LineEditResult::kEditing},
      {"Home and End", "abc", 10, {}, {kEnd, K('d'), kHome, K('Z')}, "Zbcd", 1, LineEditResult::kEditing},
      {"word right", "one two  three", 20, {}, {kWordRight}, "one two  three", 4, LineEditResult::kEditing},
      {"word right twice skips blanks", "one two  three", 20, {}, {kWordRight, kWordRight},
       "one two  three", 9, LineEditResult::kEditing},
      {"Ctrl-F is word right", "one two", 20, {}, {K(Ctrl('F'))}, "one two", 4, LineEditResult::kEditing},
      {"word left from the end", "one two  three", 20, AtEnd(), {kWordLeft}, "one two  three", 9,
       LineEditResult::kEditing},
      {"Ctrl-A twice", "one two  three", 20, AtEnd(), {K(Ctrl('A')), K(Ctrl('A'))}, "one two  three", 4,
       LineEditResult::kEditing},
      {"Ins toggles to insert", "abc", 10, {}, {kIns, K('X')}, "Xabc", 1, LineEditResult::kEditing},
      {"Ins toggles back", "abc", 10, Insert(), {kIns, K('X')}, "Xbc", 1, LineEditResult::kEditing},
      {"Del at the cursor", "abc", 10, {}, {kRight, kDel}, "ac", 1, LineEditResult::kEditing},
      {"Ctrl-G at the cursor", "abc", 10, {}, {K(Ctrl('G'))}, "bc", 0, LineEditResult::kEditing},
      {"Del after the text does nothing", "abc", 10, AtEnd(), {kDel}, "abc", 3, LineEditResult::kEditing},
      {"Backspace before the cursor", "abc", 10, AtEnd(), {kBack}, "ab", 2, LineEditResult::kEditing},
      {"Backspace at the start does nothing", "abc", 10, {}, {kBack}, "abc", 0, LineEditResult::kEditing},
      {"Ctrl-Y clears", "abc", 10, AtEnd(), {K(Ctrl('Y'))}, "", 0, LineEditResult::kEditing},
      {"Ctrl-T deletes the word and its blanks", "one two three", 20, {}, {kWordRight, K(Ctrl('T'))},
       "one three", 4, LineEditResult::kEditing},
      {"Ctrl-T on blanks deletes the blanks", "one   two", 20, {}, {kRight, kRight, kRight, K(Ctrl('T'))},
       "onetwo", 3, LineEditResult::kEditing},
      {"Ctrl-R restores the first text", "abc", 10, {}, {K('x'), K('y'), K(Ctrl('R'))}, "abc", 0,
       LineEditResult::kEditing},
      {"erase on the first typed key", "abc", 10, EraseFirst(), Typed("Q"), "Q", 1, LineEditResult::kEditing},
      {"no erase after a movement", "abc", 10, EraseFirst(), {kRight, K('Q')}, "aQc", 2,
       LineEditResult::kEditing},
      {"forced upper case", "", 10, Upper(), Typed("p.a."), "P.A.", 4, LineEditResult::kEditing},
      {"start text upper-cased when forced", "c:\\wc", 10, Upper(), {}, "C:\\WC", 0,
       LineEditResult::kEditing},
      {"insert into a full field is refused", "abc", 3, Insert(), {kRight, K('X')}, "abc", 1,
       LineEditResult::kEditing},
      {"overwrite in a full field", "abc", 3, {}, {kRight, K('X'), K('Y'), K('Z')}, "aXY", 3,
       LineEditResult::kEditing},
      {"typing stops at the length", "", 3, InsertAtEnd(), Typed("abcdef"), "abc", 3,
       LineEditResult::kEditing},
      {"start text cut to the length", "abcdef", 4, {}, {}, "abcd", 0, LineEditResult::kEditing},
      {"control keys without an edit are ignored", "abc", 10, {}, {K(static_cast<char>(Ctrl('B')))}, "abc", 0,
       LineEditResult::kEditing},
  };
  for (const Case& c : cases) {
    // A copy, because the case is const and its length still has to go into the options.
    LineEditOptions options = c.options;
    options.max_length = c.max_length;
    // Cutting and upper-casing happen here, before any key: "abcdef" with length 4 already starts
    // as "abcd".
    LineEditState state = LineEditStart(c.start, options);
    LineEditResult end = LineEditResult::kEditing;
    for (KeyPress key : c.keys) {
      end = LineEditFeed(state, key);
      // Stops as a real key loop would, and keeps a later key from replacing the accepted or
      // cancelled result.
      if (end != LineEditResult::kEditing) break;
    }
    // EXPECT lets the remaining rows run after a failure; the name tells which row it was.
    EXPECT_EQ(state.buffer, c.result) << c.name;
    EXPECT_EQ(state.cursor, c.cursor) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

// Blanks between words stay, and a text of nothing but blanks becomes empty.
TEST(LineEditorTest, TrimBlanksRemovesBothEnds) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

}  // namespace
}  // namespace paxly::setup
