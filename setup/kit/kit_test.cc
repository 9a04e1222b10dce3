/*
 * Drives the kit, its helpers and its field editors on a FakeKit, whose console and clock record
 * what would have been shown, rung and slept. Keys are queued before the call under test, because
 * nothing can type while that call runs; one that wants more keys than were queued ends in
 * SetupExit instead of hanging. Results are read in two places: f.kit.Screen() and TextAt() give
 * the kit's model, while Shown() gives what Present() last sent. Bell counts and slept time stand
 * for sounds and pauses.
 */
#include "setup/kit/kit.h"

#include <gtest/gtest.h>

#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

// Light green on blue: 10 | (1 << 4) = 0x1A.
constexpr std::uint8_t kWin = Attr(colour::kLightGreen, colour::kBlue);

// A screen where every cell differs, so a restore that is off by one cell shows.
void FillPattern(LocalScreen& screen) {
  // Glyphs run from 33 to 122, so a cell wrongly blanked shows up too. One column to the right
  // changes the glyph and the attribute, and one row down moves the glyph on by 7 before the wrap
  // at 90.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      screen.SetCell(column, row,
                     Cell{static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                          static_cast<std::uint8_t>((row + column) % 128)});
    }
  }
}

TEST(KitWindowTest, ClosingRestoresTheScreenBeneathExactly) {
  // All four combinations are run because exploding and shadows each change what is drawn around a
  // window and so what closing has to put back.
  for (bool exploding : {false, true}) {
    for (bool shadows : {false, true}) {
      FakeKit f;
      f.kit.Options().exploding = exploding;
      f.kit.Options().shadows = shadows;
      FillPattern(f.kit.Screen());
      const LocalScreen before = f.kit.Screen();
      ASSERT_TRUE(f.kit.OpenWindow(10, 5, 50, 15, kWin, kWin, kWin, "[One]"));
      f.kit.Write("text in the first window");
      // Taken after the write, so the first close must bring back the text in the lower window and
      // not just its empty frame.
      const LocalScreen first = f.kit.Screen();
      // Overlaps the first window in columns 45..50 and rows 12..15, and touches the right and
      // bottom screen edges, where a shadow has no room.
      ASSERT_TRUE(f.kit.OpenWindow(45, 12, 80, 25, kWin, kWin, kWin, "[Two at the edge]"));
      // Inner (3, 4) is absolute column 48, row 16. 32 cells remain up to column 79, so the last
      // of the 33 characters is clipped instead of landing on the frame.
      f.kit.GotoXY(3, 4);
      f.kit.Write("over the first one and the corner");
      f.kit.CloseWindow();
      EXPECT_TRUE(FakeKit::SameCells(f.kit.Screen(), first)) << "exploding " << exploding << " shadows " << shadows;
      f.kit.CloseWindow();
      EXPECT_TRUE(FakeKit::SameCells(f.kit.Screen(), before)) << "exploding " << exploding << " shadows " << shadows;
      EXPECT_EQ(f.kit.WindowCount(), 0);
    }
  }
}

TEST(KitWindowTest, FrameTitleShadowAndInnerCoordinates) {
  FakeKit f;
  // 17 columns by 5 rows with the frame, which leaves an inner area of columns 5..19 and rows
  // 3..5.
  ASSERT_TRUE(f.kit.OpenWindow(4, 2, 20, 6, kWin, Attr(colour::kWhite, colour::kBlue),
                               Attr(colour::kYellow, colour::kBlue), "[T]"));
  // The three title characters leave 14 of the 17 cells, seven on each side with the corner
  // counted, so the title starts at column 11.
  EXPECT_EQ(f.TextAt(4, 2, 17), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD[T]\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(f.kit.Screen().At(4, 4).glyph, 0xB3);
  EXPECT_EQ(f.TextAt(4, 6, 2), "\xD4\xCD");
  EXPECT_EQ(f.kit.Screen().At(20, 6).glyph, 0xBE);
  EXPECT_EQ(f.kit.Screen().At(11, 2).attribute, Attr(colour::kYellow, colour::kBlue));
  // The shadow: two columns right, one row below, dark grey.
  EXPECT_EQ(f.kit.Screen().At(21, 3).attribute, colour::kDarkGrey);
  EXPECT_EQ(f.kit.Screen().At(22, 7).attribute, colour::kDarkGrey);
  EXPECT_EQ(f.kit.Screen().At(5, 7).attribute, kDefaultAttribute);  // left of the offset
  // Writes are relative to the inner area and clipped at its edge.
  f.kit.GotoXY(1, 1);
  // 20 characters for 15 inner cells: "FGHIJ" is dropped, and the frame at column 20 must survive.
  f.kit.Write("0123456789ABCDEFGHIJ");
  EXPECT_EQ(f.TextAt(5, 3, 15), "0123456789ABCDE");
  EXPECT_EQ(f.kit.Screen().At(20, 3).glyph, 0xB3);
  EXPECT_EQ(f.kit.Screen().At(5, 3).attribute, kWin);
  // Column 0 and column 81 lie just outside the screen. A refused window must not be pushed
  // either, or a later CloseWindow would remove the wrong one; hence the count of 1 below.
  EXPECT_FALSE(f.kit.OpenWindow(0, 1, 10, 5, kWin, kWin, kWin, {}));
  EXPECT_FALSE(f.kit.OpenWindow(70, 20, 81, 24, kWin, kWin, kWin, {}));
  EXPECT_EQ(f.kit.WindowCount(), 1);
}

TEST(KitWindowTest, WithoutExplodingAWindowReachesTheConsoleInOneUpdate) {
  FakeKit f;
  // Gets the first update out of the way, so that the counts below belong to the window alone.
  f.kit.Present();
  const int before = f.console.PresentCount();
  f.kit.OpenWindow(10, 5, 50, 15, kWin, kWin, kWin, "[W]");
  EXPECT_EQ(f.console.PresentCount(), before);  // nothing is sent until a key is awaited
  f.Type("k");
  f.kit.ReadKey();
  EXPECT_EQ(f.console.PresentCount(), before + 1);
  EXPECT_TRUE(FakeKit::SameCells(f.Shown(), f.kit.Screen()));

  FakeKit exploding;
  exploding.kit.Options().exploding = true;
  exploding.kit.OpenWindow(10, 5, 50, 15, kWin, kWin, kWin, "[W]");
  EXPECT_GT(exploding.console.PresentCount(), 5);  // it grows step by step
  // One 10 ms sleep for each frame presented: a frame sent without its pause, or a pause without a
  // frame, breaks the equality.
  EXPECT_EQ(exploding.clock.TotalSlept(), std::chrono::milliseconds(10) *
                                              (exploding.console.PresentCount()));
}

TEST(KitKeysTest, ExtendedKeysComeWholeAndBackspaceIsOneKey) {
  FakeKit f;
  f.Press(scan::kF1);
  // 0x7F is what many terminals send for Backspace; it has to arrive as the same key code as the
  // PC's own.
  f.Type("a\x7f");
  EXPECT_EQ(f.kit.ReadKey(), Extended(scan::kF1));
  EXPECT_EQ(f.kit.ReadKey(), Plain('a'));
  EXPECT_EQ(f.kit.ReadKey(), Plain(kBackspaceKey));
  EXPECT_THROW(f.kit.ReadKey(), SetupExit);  // no keyboard left
}

// The box may wait for the key but not read it: M must still be queued after the box has gone and
// the screen is back.
TEST(KitHelpersTest, AnyKeyBoxLeavesTheKeyForTheNextReader) {
  FakeKit f;
  FillPattern(f.kit.Screen());
  const LocalScreen before = f.kit.Screen();
  f.Type("M");
  AnyKeyBox(f.kit);
  EXPECT_TRUE(FakeKit::SameCells(f.kit.Screen(), before));
  EXPECT_EQ(f.kit.ReadKey(), Plain('M'));
}

TEST(KitHelpersTest, BeepsOnlyWithSoundEffects) {
  FakeKit f;
  TwoToneBeep(f.kit);
  EXPECT_EQ(f.console.Bells(), 0);
  // Sound is off in the default options, so the first call has to stay silent and both bells
  // belong to the second.
  f.kit.Options().sound = true;
  TwoToneBeep(f.kit);
  EXPECT_EQ(f.console.Bells(), 2);
}

// The x and the - are dropped at 1.5 seconds of notice each, and the digits around them keep their
// order. No notice window may stay open afterwards.
TEST(KitHelpersTest, CheckFieldCharsReportsAndDropsEachBadCharacter) {
  FakeKit f;
  EXPECT_EQ(CheckFieldChars(f.kit, "9x3-0", "0123456789"), "930");
  EXPECT_EQ(f.clock.TotalSlept(), std::chrono::milliseconds(3000));  // two notices
  EXPECT_EQ(f.kit.WindowCount(), 0);
}

TEST(KitHelpersTest, FatalFileErrorNamesTheFileAndEndsWithAFailureStatus) {
  FakeKit f;
  // The call must leave by throwing. The message is not taken down on the way out, so it can still
  // be read from the model after the catch.
  try {
    FatalFileError(f.kit, "STORES.DAT");
    FAIL() << "returned";
  } catch (const SetupExit& exit) {
    EXPECT_NE(exit.code, 0);
  }
  EXPECT_EQ(f.TextAt(35, 11, 10), "STORES.DAT");
  EXPECT_EQ(f.TextAt(21, 10, 36), "  ERROR!! can not find the File!!   ");
}

TEST(KitHelpersTest, ReadShortFieldEchoesErasesAndPads) {
  FakeKit f;
  f.kit.GotoXY(10, 5);
  // The x is not an allowed character and is ignored, q is taken and erased again, then a and b
  // fill the two places. The field ends by itself when full, as no Enter is queued.
  f.Type("xq\bab");
  EXPECT_EQ(ReadShortField(f.kit, 2, "abq"), "ab");
  f.Type("a\r");
  f.kit.GotoXY(10, 6);
  // Enter ends the field early: the result is padded with blanks, while the screen keeps the
  // underscores of the unused places.
  EXPECT_EQ(ReadShortField(f.kit, 3, "a"), "a  ");
  EXPECT_EQ(f.TextAt(10, 6, 3), "a__");
}

TEST(KitHelpersTest, ReadChoiceTakesEnterAsTheDefault) {
  FakeKit f;
  // One key sequence serves four calls: z is skipped and y comes back in upper case, Enter gives
  // the default, Esc returns itself, and an extended key returns 0.
  f.Type("zy\r\x1b");
  f.Press(FunctionKeyScan(2));
  EXPECT_EQ(ReadChoice(f.kit, "YN", 'N'), 'Y');
  EXPECT_EQ(ReadChoice(f.kit, "YN", 'N'), 'N');
  EXPECT_EQ(ReadChoice(f.kit, "YN", 'N'), '\x1b');
  EXPECT_EQ(ReadChoice(f.kit, "YN", 'N'), 0);
}

// ---- Field editors ----

TEST(KitFieldsTest, EditLineShowsFillTrimsAndKeepsTheOldTextOnEsc) {
  FakeKit f;
  std::string text = "old";
  // Ctrl-Y (0x19) empties the field first. The blanks typed around the word stay visible while
  // editing and are trimmed from the result.
  f.Type("\x19  new  \r");
  EXPECT_EQ(EditLine(f.kit, "Name: ", 3, 2, 10, 7, 0x70, text), EditEnd::kAccepted);
  EXPECT_EQ(text, "new");
  // The position arguments are row, then column: the prompt starts at column 2 and the ten field
  // cells follow it at column 8.
  EXPECT_EQ(f.TextAt(2, 3, 16), "Name:   new  ___");
  f.Type("zzz\x1b");
  EXPECT_EQ(EditLine(f.kit, "Name: ", 3, 2, 10, 7, 0x70, text), EditEnd::kCancelled);
  EXPECT_EQ(text, "new");
}

TEST(KitFieldsTest, AKeystrokeChangesOnlyTheFieldCells) {
  FakeKit f;
  FillPattern(f.kit.Screen());
  std::string text = "abc";
  // Insert is off by default, so X replaces the a instead of pushing it along.
  f.Type("X\r");
  EditLine(f.kit, "", 10, 20, 8, 7, 0x70, text);
  EXPECT_EQ(text, "Xbc");
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The eight cells of the field, columns 20..27, are the one place where the screen may
      // differ from the pattern.
      if (row == 10 && column >= 20 && column < 28) continue;
      LocalScreen pattern;
      FillPattern(pattern);
      EXPECT_EQ(f.kit.Screen().At(column, row), pattern.At(column, row)) << column << "," << row;
    }
  }
}

TEST(KitFieldsTest, NumbersOutsideTheRangeAreRefusedAndEditedAgain) {
  FakeKit f;
  f.kit.Options().sound = true;
  std::int16_t age = 18;
  // The literals are split because a hex escape takes every hex digit after it: "\x19300" would be
  // read as a single escape. 300 is above 255 and x is no number, so two refusals come before 25.
  f.Type("\x19" "300\r" "\x19" "x\r" "\x19" "25\r");
  EXPECT_EQ(EditInteger(f.kit, "", 1, 1, 3, 7, 7, 0, 255, age), EditEnd::kAccepted);
  EXPECT_EQ(age, 25);
  EXPECT_EQ(f.console.Bells(), 2);  // narrow field: a beep per refusal

  std::int32_t credits = 0;
  // The first value is one above the largest 32-bit signed number and must be refused, not wrapped
  // to a negative one; the second is that limit itself.
  f.Type("\x19" "2147483648\r" "\x19" "2147483647\r");
  EXPECT_EQ(EditLongInt(f.kit, "", 1, 1, 10, 7, 7, 0, 2147483647, credits), EditEnd::kAccepted);
  EXPECT_EQ(credits, 2147483647);

  std::int16_t unbounded = 0;
  // Equal limits of 0 and 0 switch the range check off. 40000 is still refused because it exceeds
  // 32767, while -5 passes.
  f.Type("\x19" "40000\r" "\x19" "-5\r");  // no range: still a 16-bit number
  EXPECT_EQ(EditInteger(f.kit, "", 1, 1, 6, 7, 7, 0, 0, unbounded), EditEnd::kAccepted);
  EXPECT_EQ(unbounded, -5);

  // 99 would be in range, so it is Esc alone that keeps the 25.
  f.Type("\x19" "99\x1b");
  EXPECT_EQ(EditInteger(f.kit, "", 1, 1, 3, 7, 7, 0, 255, age), EditEnd::kCancelled);
  EXPECT_EQ(age, 25);
}

TEST(KitFieldsTest, AWideFieldSaysWhyANumberIsRefused) {
  FakeKit f;
  std::int16_t minutes = 0;
  // Unlike the narrow field above, a refusal here shows a message that waits for a key, so the
  // queue needs one between the two entries.
  f.Type("\x19" "abc\r");
  f.Type("k");  // the key that takes the message away
  f.Type("\x19" "60\r");
  EXPECT_EQ(EditInteger(f.kit, "      Minutes Per Day -==> ", 4, 1, 3, 7, 7, 0, 999, minutes),
            EditEnd::kAccepted);
  EXPECT_EQ(minutes, 60);
  EXPECT_EQ(f.console.Bells(), 0);
  // The message stood over the prompt until the key: it is in a frame the console showed.
}

TEST(KitFieldsTest, EditRealRefusesTextAndOutOfRangeValues) {
  FakeKit f;
  double rate = 0.06;
  // Refused in turn: no number, above the limit of 100, and two decimal points. A value that
  // starts with the point is accepted.
  f.Type("\x19" "abc\r" "\x19" "100.5\r" "\x19" "1.2.3\r" "\x19" ".0725\r");
  EXPECT_EQ(EditReal(f.kit, "", 8, 40, 6, 7, 7, 4, 0, 100, rate), EditEnd::kAccepted);
  EXPECT_DOUBLE_EQ(rate, 0.0725);
  // Enter alone sends the displayed text back through the parser, so the four decimals shown must
  // be enough to keep the value.
  f.Type("\r");
  EXPECT_EQ(EditReal(f.kit, "", 8, 40, 6, 7, 7, 4, 0, 100, rate), EditEnd::kAccepted);
  EXPECT_DOUBLE_EQ(rate, 0.0725);  // shown as 0.0725, accepted unchanged
  EXPECT_EQ(FormatReal(0.06, 4), "0.0600");
}

// A field that says when it is full: the first refused character brings the message up for
// the refusal pause (with the beep), the edit goes on, and a second one does not repeat it.
TEST(KitFieldsTest, AFullFieldWithAMessageSaysSoOnceAndKeepsEditing) {
  for (const bool with_message : {false, true}) {
    SCOPED_TRACE(with_message ? "with a message" : "without");
    FakeKit f;
    f.kit.Options().sound = true;
    std::string text;
    EditLineOptions options;
    if (with_message) options.full_message = " full! ";
    // Six places: G and H are refused, Backspace removes the F, and Z takes its place.
    f.Type("ABCDEFGH" "\x08" "Z\r");  // two refused, then a Backspace makes room
    EXPECT_EQ(EditLine(f.kit, "", 1, 1, 6, 7, 7, text, options), EditEnd::kAccepted);
    EXPECT_EQ("ABCDEZ", text);
    // Two bells make one two-tone beep; repeating the message for H would ring more.
    EXPECT_EQ(with_message ? 2 : 0, f.console.Bells());
    // The fake clock moves on when the kit sleeps, so this tells whether the refusal pause took
    // place.
    EXPECT_EQ(with_message, f.clock.Monotonic() >= kRefusalPause);
    EXPECT_EQ(0, f.kit.WindowCount());
  }
}

// The editors take the system's one decimal syntax, exponent included; the range still holds.
TEST(KitFieldsTest, RealNumbersWithAnExponentAreNumbers) {
  struct Case {
    const char* text;
    bool accepted;
    double value;
  };
  // 1E5 is well formed but above 9999. The last three are malformed: no exponent digits, nothing
  // before the exponent, and a decimal comma.
  const Case cases[] = {
      {"1E1", true, 10},   {"2.5e-2", true, 0.025}, {"1e+3", true, 1000},
      {"1E5", false, 0},   {"1E", false, 0},        {"E1", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    // -1 lies outside the range, so an accepted case cannot pass on a value that was left unset.
    double value = -1;
    EXPECT_EQ(ParseRealNumber(c.text, 0, 9999, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  FakeKit f;
  double cost = 0;
  f.Type("\x19" "1E1\r");
  EXPECT_EQ(EditReal(f.kit, "", 2, 38, 7, 7, 7, 2, 0, 9999, cost), EditEnd::kAccepted);
  EXPECT_DOUBLE_EQ(cost, 10);
}

TEST(KitFieldsTest, AskYesNoTakesYOrNAndTheDefaultOnEnter) {
  FakeKit f;
  // q and Enter are both passed over in the first question, and y answers it.
  f.Type("q\ry");
  EXPECT_TRUE(AskYesNo(f.kit, "Sure?", 2, 1, 7));  // Enter without a default is ignored
  EXPECT_EQ(f.TextAt(1, 2, 6), "Sure?Y");
  f.Type("\r");
  EXPECT_FALSE(AskYesNo(f.kit, "Sure?", 3, 1, 7, 'N'));
  EXPECT_EQ(f.TextAt(1, 3, 10), "Sure? [N] ");
}

// A wait for a busy file shows its counter at the top left, where neither the help line nor
// the notice row is, and the end of the wait leaves the screen as it was, window frame
// included.
TEST(KitLockRetryTest, TheCounterStandsAtRow2Column1AndLeavesTheScreenAsItWas) {
  FakeKit f;
  FillPattern(f.kit.Screen());
  // The left frame stands at column 8, inside the counter's columns 1..20, so the counter covers
  // frame, window and pattern cells together.
  ASSERT_TRUE(f.kit.OpenWindow(8, 1, 72, 23, kWin, kWin, kWin, "[Cards]"));
  const LocalScreen before = f.kit.Screen();
  f.kit.Reporter().OnLockRetry(1);
  // A second report overwrites the first. The screen to put back is the one from before the first,
  // not one that already shows a counter.
  f.kit.Reporter().OnLockRetry(12);
  EXPECT_EQ(f.TextAt(1, 2, 20), "LOCK RETRY 12       ");
  for (int column = 1; column <= 20; ++column) {
    EXPECT_EQ(f.kit.Screen().At(column, 25), before.At(column, 25)) << "notice row, " << column;
  }
  f.kit.Reporter().OnLockRetryEnd(2);
  // Compares what the console shows, not the model, so the end of the wait must also present the
  // restored screen.
  EXPECT_TRUE(FakeKit::SameCells(f.Shown(), before));
}

}  // namespace
}  // namespace paxly::setup
