/*
 * Runs the screen code against a simulated caller and a local console. A test queues keys with
 * Type, calls the screen, then compares the bytes that Sent collected for the caller with the
 * characters and colours that RowText and AttrAt read from the console. Sent hands over only what
 * went out since its last call, so a bare Sent() discards earlier output and its place in a test
 * matters. RowText takes the row first, then a column range; AttrAt takes the column first, then
 * the row. An attribute is background times 16 plus foreground, with 0x80 for blinking.
 */
#include "door/screen/screen.h"

#include <gtest/gtest.h>

#include "door/screen/door_fixture.h"

namespace paxly {
namespace {

using paxly::testing::DoorFixture;

// Adds nothing to the fixture; the tests here share its default clock, while OopsBeepTest below
// derives separately to set its own.
class ScreenTest : public DoorFixture {};

// ANSI colour and cursor sequences start with ESC, so looking for that one byte is enough.
bool HasEscape(const std::string& bytes) { return bytes.find('\x1b') != std::string::npos; }

TEST(PagingHoursTest, OpenStrictlyBetweenBeginAndEnd) {
  const PagingHours day{"0800", "2200", false};
  struct Case { PagingHours hours; int hour, minute; bool want; };
  // Both limits are outside the window: 8:00 and 22:00 give false, 8:01 and 21:59 give true. A
  // window does not run past midnight, so 2200 to 0600 is closed at 23:00.
  const Case cases[] = {
      {day, 8, 1, true},     {day, 22, 0, false},  {day, 8, 0, false},
      {day, 21, 59, true},   {day, 0, 30, false},  {{"2200", "0600", false}, 23, 0, false},
      {{"", "2200", false}, 0, 1, true},  // a setting that is no number counts as 0
      {{"xx", "2200", false}, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InPagingHoursAt(c.hours, c.hour, c.minute), c.want)
        << c.hours.page_start << "-" << c.hours.page_end << " at " << c.hour << ":" << c.minute;
  }
}

TEST_F(ScreenTest, FieldLabelPadsShortLabelsAndCutsLongOnes) {
  screen_.FieldLabel(5, 1, 'A', "City");
  // The label area is 17 columns wide, 5 to 21: "City", a blank and 12 dashes. The arrow follows
  // in columns 22 to 28, so the entry starts at the same column whatever the label's length.
  EXPECT_EQ(RowText(5, 1, 28), " A> City " + std::string(12, '-') + "---==> ");
  EXPECT_EQ(AttrAt(2, 5), 0x0E);   // key letter yellow
  EXPECT_EQ(AttrAt(3, 5), 0x09);   // ">" light blue
  EXPECT_EQ(AttrAt(5, 5), 0x0F);   // label white
  EXPECT_EQ(AttrAt(22, 5), 0x0F);  // "---" white
  EXPECT_EQ(AttrAt(25, 5), 0x09);  // "==" light blue
  EXPECT_EQ(AttrAt(27, 5), 0x8C);  // blinking light red tip
  EXPECT_EQ(io_.Attribute(), 0x0B);  // ready for the entry in light cyan
  // 20 characters go into the 17-column area, so the last three, " Ch", are dropped and the arrow
  // stays in place.
  screen_.FieldLabel(6, 1, 'B', "A Label Of Twenty Ch");
  EXPECT_EQ(RowText(6, 5, 21), "A Label Of Twenty");
  EXPECT_EQ(RowText(6, 22, 28), "---==> ");
  // Column 27 holds the arrow's tip; repainting it in 12 on 0 clears the blink bit of 0x8C.
  screen_.FieldDone(27, 5, 12, 0);
  EXPECT_EQ(AttrAt(27, 5), 0x0C);  // now steady
}

TEST_F(ScreenTest, DrawBoxFramesTitleAndShadow) {
  screen_.DrawBox(10, 20, 5, 8, kWhite, kBlue, kBoxDoubleTop, "HI", true);
  // Columns 10 to 20 make 11 characters: two corners, the four of "[HI]" directly after the left
  // one, and five line characters to fill up.
  EXPECT_EQ(RowText(5, 10, 20), "\xD5[HI]\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(RowText(6, 10, 20), "\xB3         \xB3");
  EXPECT_EQ(RowText(8, 10, 20), "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBE");
  EXPECT_EQ(AttrAt(15, 6), 0x1F);
  // The shadow falls to the left and below.
  EXPECT_EQ(RowText(6, 9, 9), "\xDB");
  EXPECT_EQ(RowText(8, 9, 9), "\xDB");
  // The bottom shadow lies one row below the box and is moved one column left: 9 to 19 for a box
  // from 10 to 20. The side shadow starts one row below the top, which is why row 5 is still blank
  // at column 9.
  EXPECT_EQ(RowText(9, 9, 19), std::string(11, '\xDB'));
  EXPECT_EQ(AttrAt(9, 9), 0x00);
  EXPECT_EQ(RowText(5, 9, 9), " ");
  // The shadow is black on black, yet the box colours are the current ones afterwards, so text
  // written next fits the box.
  EXPECT_EQ(io_.Attribute(), 0x1F);
}

TEST_F(ScreenTest, DrawBoxStylesAndTheShiftedBlankArea) {
  struct Case { int style; std::string top; std::string side; };
  const Case cases[] = {
      {kBoxSingle, "\xDA\xC4\xC4\xBF", "\xB3  \xB3"},
      {kBoxDouble, "\xC9\xCD\xCD\xBB", "\xBA  \xBA"},
      {kBoxDoubleTop, "\xD5\xCD\xCD\xB8", "\xB3  \xB3"},
      {kBoxDoubleSide, "\xD6\xC4\xC4\xB7", "\xBA  \xBA"},
  };
  for (const Case& c : cases) {
    // Each style is drawn over the previous one at the same place, so both corners and sides must
    // be replaced.
    screen_.DrawBox(1, 4, 1, 3, kYellow, kBlack, c.style, "", false);
    EXPECT_EQ(RowText(1, 1, 4), c.top) << c.style;
    EXPECT_EQ(RowText(2, 1, 4), c.side) << c.style;
  }
  // Another style draws no frame: only the inner blanks, starting at the left column.
  io_.SetColor(kLightGrey, kBlack);
  // The row is filled with x first to show which cells the blanks reach: 12 columns less two for
  // the sides make 10 blanks from column 1, leaving the x in columns 11 and 12.
  io_.MoveCursor(1, 10);
  io_.SendText(std::string(12, 'x'));
  // Drops the frames sent in the loop above; otherwise the search for frame characters at the end
  // would find those.
  Sent();
  screen_.DrawBox(1, 12, 9, 11, kWhite, kRed, 0, "", false);
  EXPECT_EQ(RowText(10, 1, 12), std::string(10, ' ') + "xx");
  EXPECT_EQ(AttrAt(1, 10), 0x4F);
  EXPECT_EQ(Sent().find_first_of("\xDA\xC4\xB3\xCD"), std::string::npos);
}

TEST_F(ScreenTest, WithoutAnsiColourAndPositionVanish) {
  caller_.Ansi = false;
  screen_.DrawBox(10, 13, 5, 7, kWhite, kBlue, kBoxSingle, "", true);
  screen_.FieldLabel(5, 1, 'A', "Name");
  std::string sent = Sent();
  EXPECT_FALSE(HasEscape(sent));
  // Without cursor moves the three rows of four characters follow each other directly, and the
  // requested shadow puts nothing in front of them.
  EXPECT_EQ(sent.substr(0, 12), "\xDA\xC4\xC4\xBF\xB3  \xB3\xC0\xC4\xC4\xD9");
  EXPECT_NE(sent.find(" A> Name " + std::string(12, '-') + "---==> "), std::string::npos);
  // The local console shows the same stream from where the cursor was.
  EXPECT_EQ(RowText(1, 1, 12), "\xDA\xC4\xC4\xBF\xB3  \xB3\xC0\xC4\xC4\xD9");
  EXPECT_EQ(AttrAt(1, 1), 0x07);
  // Input still works.
  Type("ab\r");
  // The result is still padded to the field's five columns, but the echo is just the typed
  // letters, without a colour sequence before them.
  EXPECT_EQ(screen_.InputField(CharSet::Printable(), 5, 1, kLightCyan, kBlack), "Ab   ");
  EXPECT_EQ(Sent(), "Ab");
}

TEST_F(ScreenTest, InputFieldMinimumAndMaximumLength) {
  // Return after three of a minimum four is ignored; a fifth character into a four-character
  // field is ignored, but backspace still works.
  Type("abc\rde\bx\r");
  EXPECT_EQ(screen_.InputField(CharSet::Printable(), 4, 4, kLightCyan, kBlack), "Abcx");
  // An erasure steps back, writes the underscore that marks an empty place and steps back again.
  // The ignored return and the ignored "e" echo nothing.
  EXPECT_EQ(Sent(), "\x1b[0;1;36;40mAbcd\b_\bx");
}

TEST_F(ScreenTest, InputFieldCapitalisesWordStartsOnly) {
  // A capital typed inside a word stays, as in "McDonald". Only a blank starts a new word: the "n"
  // after the apostrophe remains small.
  Type("mcDonald o'neil\r");
  EXPECT_EQ(screen_.InputField(CharSet::Printable(), 20, 1, kLightCyan, kBlack),
            "McDonald O'neil     ");
  Sent();
  Type("bb\b\b\bx y\r");  // backspace down to empty and past it: the next letter is a capital
  EXPECT_EQ(screen_.InputField(CharSet::Printable(), 3, 0, kLightCyan, kBlack), "X Y");
  // Skips the leading colour sequence; the 1 taken off is the literal's closing zero byte, which
  // sizeof counts.
  EXPECT_EQ(Sent().substr(sizeof("\x1b[0;1;36;40m") - 1), "Bb\b_\b\b_\bX Y");
}

TEST_F(ScreenTest, InputFieldFiltersKeysAndTreatsDeleteAsBackspace) {
  // The literal is split because a hex escape takes in all hex digits after it: "\x7f3" would be
  // one escape. The letter, the control byte and the byte above 127 are dropped, and 0x7F erases
  // the 2.
  Type("1a2\x7f" "3\x01\xE4" "4\r");
  EXPECT_EQ(screen_.InputPlain(CharSet::Digits(), 5, 0), "134  ");
  EXPECT_EQ(Sent(), "12\b_\b34");
  // A full field ends on return even when the minimum is larger.
  Type("12\r");
  EXPECT_EQ(screen_.InputPlain(CharSet::Digits(), 2, 5), "12");
}

TEST_F(ScreenTest, InputPlainKeepsCaseAndInputHiddenEchoesStars) {
  Type("abc def\r");
  EXPECT_EQ(screen_.InputPlain(CharSet::Printable(), 8, 0), "abc def ");
  EXPECT_EQ(Sent(), "abc def");
  Type("se\bcret\r");
  // Unlike the other inputs, the hidden one returns its text without padding, 5 characters from a
  // field of 10, so a comparison needs no trimming.
  EXPECT_EQ(screen_.InputHidden(CharSet::Printable(), 10, 1), "scret");
  EXPECT_EQ(Sent(), "**\b_\b****");
}

TEST_F(ScreenTest, InputPhoneEndsOnTheTenthDigit) {
  // The letters and the typed dash are skipped; the separators in the echo and the result come
  // from InputPhone, at fixed places among the digits.
  Type("a555-123x4567\r");
  EXPECT_EQ(screen_.InputPhone(), "(555) 123-4567");
  EXPECT_EQ(Sent(), "(555) 123-4567");
  EXPECT_TRUE(io_.KeyWaiting());  // the return was never read
}

TEST_F(ScreenTest, InputPhoneBackspaceRemovesTheSeparatorsWithTheDigit) {
  // "(555) " loses ") " and the third digit; "(555) 123-" loses "-" and the sixth digit.
  Type("555\b9123\b\b\b\b\b\b\b\b\b8005550199");
  EXPECT_EQ(screen_.InputPhone(), "(800) 555-0199");
  // Erases one column. Going back from "(559) 123-" takes ten of these, one for each character
  // including the opening parenthesis, so the new number sends its own "(" again.
  const std::string e = "\b_\b";
  // After "123-": 2 + 1 + 1 + 3 + 1 + 1 + 1 erasures; the last two backspaces find nothing.
  EXPECT_EQ(Sent(), "(555) " + e + e + e + "9) 123-" + e + e + e + e + e + e + e + e + e + e +
                        "(800) 555-0199");
}

TEST_F(ScreenTest, PickKeyUpperCasesAndComplains) {
  Type("xy");
  EXPECT_EQ(screen_.PickKey(CharSet::Of("YN"), false, true, 30, 12, kYellow, kBlack), 'Y');
  std::string sent = Sent();
  // The complaint is wiped by five erasures, one for each character of "OOPS!", before the next
  // key is read.
  const std::size_t oops = sent.find("OOPS!\b \b\b \b\b \b\b \b\b \b");
  ASSERT_NE(oops, std::string::npos);
  // Searching backwards from the complaint proves that the cursor was placed before the text went
  // out. ANSI positions name the row first, so column 30 of row 12 is "12;30".
  EXPECT_NE(sent.rfind("\x1b[12;30H", oops), std::string::npos);  // at the field
  Type("n");
  // With the second argument true, the accepted key is echoed and then erased; with the third one
  // false, no complaint is due.
  EXPECT_EQ(screen_.PickKey(CharSet::Of("YN"), true, false, 30, 12, kYellow, kBlack), 'N');
  sent = Sent();
  EXPECT_NE(sent.find("N\b \b"), std::string::npos);
  EXPECT_EQ(sent.find("OOPS!"), std::string::npos);
}

TEST_F(ScreenTest, PickKeyWithoutComplaintStaysQuiet) {
  Type("q1");
  EXPECT_EQ(screen_.PickKey(CharSet::Of("123"), false, false, 1, 1, kWhite, kBlack), '1');
  EXPECT_EQ(Sent().find("OOPS!"), std::string::npos);
}

// The first three members are the clock and the paging setting of a case; the last two are the
// expected bells. Caller and console are judged separately because quiet mode rings only one of
// them.
struct OopsCase {
  int hour, minute;
  bool quiet;
  bool caller_bell;
  bool local_bell;
};

class OopsBeepTest : public DoorFixture, public ::testing::WithParamInterface<OopsCase> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so the clock can be handed to the
  // base class here. The paging hours follow in the body, once screen_ exists.
  OopsBeepTest() : DoorFixture({2026, 12, 22, 2, GetParam().hour, GetParam().minute, 0, 0}) {
    screen_.SetPaging({"0800", "2200", GetParam().quiet});
  }
};

TEST_P(OopsBeepTest, BeepsOnlyInPagingHoursOrQuietlyToTheCaller) {
  // The console counts its bells from the start, so only the difference belongs to this call.
  const int bells_before = console_.Bells();
  screen_.Oops(10, 5, kLightRed, kBlack, true);
  std::string sent = Sent();
  EXPECT_EQ(sent.find('\a') != std::string::npos, GetParam().caller_bell);
  io_.Flush();
  EXPECT_EQ(console_.Bells() > bells_before, GetParam().local_bell);
  EXPECT_NE(sent.find("OOPS!"), std::string::npos);
  EXPECT_EQ(RowText(5, 10, 14), "     ");  // wiped again
}

// 22:00 is already outside the hours and rings nowhere; 8:01 rings on both sides. Quiet mode
// leaves out the console and rings for the caller even at 23:00.
INSTANTIATE_TEST_SUITE_P(PagingWindow, OopsBeepTest,
                         ::testing::Values(OopsCase{22, 0, false, false, false},
                                           OopsCase{8, 1, false, true, true},
                                           OopsCase{8, 1, true, true, false},
                                           OopsCase{23, 0, true, true, false}),
                         [](const ::testing::TestParamInfo<OopsCase>& info) {
                           // gtest needs unique names without punctuation such as a colon; the
                           // "_quiet" ending tells the two cases at 8:01 apart.
                           return "at_" + std::to_string(info.param.hour) + "_" +
                                  std::to_string(info.param.minute) +
                                  (info.param.quiet ? "_quiet" : "");
                         });

TEST_F(ScreenTest, OopsForRipCallersOnlyBeeps) {
  caller_.Rip = true;
  screen_.Oops(10, 5, kLightRed, kBlack, false);
  EXPECT_EQ(Sent().find("OOPS!"), std::string::npos);
}

TEST_F(ScreenTest, PressAnyKeyIgnoresTildesAndWipesItself) {
  // Both tildes are read and dropped, and the "k" ends the wait, so no key is left over.
  Type("~~k");
  EXPECT_EQ(screen_.PressAnyKey(), 'k');
  EXPECT_FALSE(io_.KeyWaiting());
  std::string sent = Sent();
  EXPECT_NE(sent.find("\x1b[22;26H"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[0;5;1;33;41mAny Key"), std::string::npos);
  std::string wipes;
  // The prompt covers columns 26 to 54, which is 54 - 26 + 1 = 29 erasures.
  for (int i = 0; i < 29; ++i) wipes += "\b \b";
  EXPECT_NE(sent.find(wipes), std::string::npos);
  EXPECT_EQ(RowText(22, 26, 54), std::string(29, ' '));
  EXPECT_EQ(RowText(21, 2, 2), "\xD5");  // the help bar's frame stays
}

TEST_F(ScreenTest, OrderTableHeader) {
  screen_.OrderTableHeader(2);
  EXPECT_EQ(RowText(2, 2, 2), "\xD5");
  EXPECT_EQ(RowText(2, 79, 79), "\xB8");
  // The tee in column 6 must meet the divider after "#" in the row below; row 4 closes the same
  // column from underneath.
  EXPECT_EQ(RowText(2, 5, 6), "\xCD\xD1");
  EXPECT_EQ(RowText(3, 2, 79),
            "\xB3 # \xB3Quan.\xB3    Item short description      \xB3  Each  \xB3  Tax  "
            "\xB3  Plus \xB3  Total \xB3");
  EXPECT_EQ(RowText(4, 2, 2) + RowText(4, 6, 6) + RowText(4, 79, 79), "\xD4\xCF\xBE");
  EXPECT_EQ(AttrAt(4, 3), 0x4F);   // "#" rewritten in white
  EXPECT_EQ(AttrAt(3, 3), 0x4E);   // the frame around it yellow
  EXPECT_EQ(AttrAt(17, 3), 0x4F);  // "Item short description" starts at column + 15
  EXPECT_EQ(AttrAt(16, 3), 0x4E);
  EXPECT_EQ(AttrAt(73, 3), 0x4F);  // "Total" at column + 71
  // White on black is left as the current colour, so the rows below do not inherit the header's
  // red background.
  EXPECT_EQ(io_.Attribute(), 0x0F);
}

TEST_F(ScreenTest, RainbowColors) {
  // 1 to 7 count down from 15 to 9, that is 16 - n. Higher numbers repeat these colours: 8 and 15
  // give 15 again, 16 gives 14 and 11 gives 12.
  const std::pair<int, int> cases[] = {{1, 15}, {8, 15}, {15, 15}, {2, 14}, {16, 14}, {3, 13},
                                       {17, 13}, {4, 12}, {11, 12}, {5, 11}, {12, 11}, {6, 10},
                                       {13, 10}, {7, 9}, {14, 9}};
  for (auto [n, color] : cases) {
    screen_.RainbowColor(n);
    EXPECT_EQ(io_.Attribute(), color) << n;
  }
  io_.SetColor(kRed, kBlue);
  // Numbers outside the range must leave the colour alone: red on blue, 1 * 16 + 4 = 0x14,
  // survives all three calls.
  for (int n : {0, 18, -1}) screen_.RainbowColor(n);
  EXPECT_EQ(io_.Attribute(), 0x14);
}

TEST_F(ScreenTest, BackdropClearsAndCentredTextStaysOnScreen) {
  screen_.Backdrop();
  EXPECT_EQ(RowText(1), std::string(80, '\xB1'));
  EXPECT_EQ(RowText(22), std::string(80, '\xB1'));
  EXPECT_EQ(AttrAt(40, 12), 0x03);
  // The rows are given in reverse order on purpose: both are cleared all the same, and row 20 is
  // untouched.
  screen_.ClearRows(22, 21);
  EXPECT_EQ(RowText(21) + RowText(22), std::string(160, ' '));
  EXPECT_EQ(RowText(20), std::string(80, '\xB1'));
  screen_.ClearSpan(5, 1, 3);
  EXPECT_EQ(RowText(1, 4, 8), "\xB1   \xB1");
  // Trailing blanks do not count for the centring: only the five letters do, and they take columns
  // 37 to 41.
  screen_.ShowCentered(10, "Hello   ");
  EXPECT_EQ(RowText(10, 37, 41), "Hello");
  // 79 characters leave no room to centre; the text must begin at column 1 and lose nothing.
  screen_.ShowCentered(11, std::string(79, 'w'));
  EXPECT_EQ(RowText(11, 1, 79), std::string(79, 'w'));
}

TEST_F(ScreenTest, FlashHintAndMenuOption) {
  screen_.FlashHint("Type your name");
  // 14 characters start at 40 - 7 = 33 and end at 46.
  EXPECT_EQ(RowText(22, 33, 46), "Type your name");
  EXPECT_EQ(AttrAt(33, 22), 0x4E);  // ends steady yellow on red
  EXPECT_EQ(AttrAt(3, 22), 0x4B);
  EXPECT_EQ(AttrAt(79, 22), 0x07);
  std::string sent = Sent();
  // The hint goes out blinking in white first; the console shows only the last, steady pass, so
  // the first one has to be looked for in the sent bytes.
  EXPECT_NE(sent.find("\x1b[0;5;1;37;41m\x1b[22;33HType your name"), std::string::npos);
  screen_.MenuOption(5, 7, 'Q', "Quit", kLightCyan, false, kLightRed, kBlue);
  EXPECT_EQ(RowText(7, 5, 12), "[Q]Quit ");
  EXPECT_EQ(AttrAt(6, 7), 0x1E);
  EXPECT_EQ(AttrAt(8, 7), 0x1B);
  // The flag changes the key letter from yellow to the light red passed after it.
  screen_.MenuOption(5, 8, 'R', "Run", kLightCyan, true, kLightRed, kBlue);
  EXPECT_EQ(AttrAt(6, 8), 0x1C);
}

// A hint of odd length starts half its length, rounded down, left of column 40.
TEST_F(ScreenTest, FlashHintOfOddLengthIsCentredOnColumnForty) {
  screen_.FlashHint("Type a name");  // 11 characters: columns 35 to 45
  EXPECT_EQ(RowText(22, 34, 46), " Type a name ");
  EXPECT_NE(Sent().find("\x1b[22;35HType a name"), std::string::npos);
}

TEST_F(ScreenTest, AlarmBellsRingFiveTimes) {
  screen_.AlarmBells();
  EXPECT_EQ(Sent(), "\a\a\a\a\a");
}

TEST_F(ScreenTest, PageTuneRingsOnlyTheSysopsBellAndStopsOnAKey) {
  const int bells_before = console_.Bells();
  screen_.PageTune();
  io_.Flush();
  std::string sent = Sent();
  EXPECT_EQ(sent.find('\a'), std::string::npos);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '*'), 11);
  // 11 stars with 6 bells each make 66, all on the console; the caller's bytes hold the stars but
  // no bell.
  EXPECT_EQ(console_.Bells() - bells_before, 66);
  Type("x");
  screen_.PageTune();
  sent = Sent();
  // A key is already waiting, so the tune stops after its first star. It only looks at the key and
  // leaves the reading to its caller.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '*'), 1);
  EXPECT_TRUE(io_.KeyWaiting());  // the key stays unread
}

TEST_F(ScreenTest, WaitsEndTheVisitWhenTheCarrierDrops) {
  line_.DropCarrier();
  // No key is queued, so the wait could not end by input; the lost carrier ends it with an
  // exception instead of a half-filled field.
  EXPECT_THROW(screen_.InputField(CharSet::Printable(), 5, 1, kWhite, kBlack), DoorExit);
}

}  // namespace
}  // namespace paxly
