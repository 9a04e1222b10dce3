#include <gtest/gtest.h>

#include "door/link/caller_io.h"
#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using testing::Count;
using testing::DoorFixture;

// Runs a chat on the keys the test has queued and returns the screen as it stood once they
// were handled: the hook runs when the chat waits for more, and ends it with the sysop's ESC.
LocalScreen ScreenDuringChat(DoorFixture& f) {
  LocalScreen during;
  f.clock.OnIdle([&](FakeClock&, MonoTime) {
    during = f.screen;
    f.console.PressKey(27);
  });
  f.io->ChatMode();
  return during;
}

// A caller's screen with text in two colours and the cursor at (5, 3).
void PaintBefore(DoorFixture& f) {
  f.io->SetColor(kYellow, kBlue);
  f.io->SendText("Top line in yellow on blue");
  f.io->MoveCursor(1, 23);
  f.io->SetColor(kLightGreen, kBlack);
  f.io->SendText(std::string(80, '#'));  // fills row 23 and scrolls the window
  f.io->MoveCursor(5, 3);
  f.TakeWire();
}

TEST(SplitChat, SysopAndCallerWriteInTheirHalvesAndColours) {
  DoorFixture f;
  f.console.PressKeys("Hi");
  f.line.Type("yo");
  f.clock.OnIdle([&](FakeClock&, MonoTime) { f.console.PressKey(27); });
  f.io->ChatMode();
  // The screen is repainted afterwards: look at what the caller was sent.
  const std::string sent = f.Wire();
  EXPECT_NE(sent.find("\f\x1b[11;1H\x1b[0;1;33;40m" + std::string(80, '\xCD')), std::string::npos);
  EXPECT_NE(sent.find("\x1b[11;33H[\x1b[0;1;32;40m Chat Mode \x1b[0;1;33;40m]"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[1;1H\x1b[0;1;37;40mHi"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[0;1;36;40m\x1b[12;1Hyo"), std::string::npos);
  EXPECT_FALSE(f.io->ChatActive());
}

TEST(SplitChat, TenthReturnOnTheLastRowScrollsKeepingFourRows) {
  DoorFixture f;
  f.console.PressKeys("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\rnext");
  const LocalScreen during = ScreenDuringChat(f);
  EXPECT_EQ(testing::RowText(during, 1), "7");
  EXPECT_EQ(testing::RowText(during, 4), "10");
  EXPECT_EQ(testing::RowText(during, 5), "next");
  EXPECT_EQ(testing::RowText(during, 6), "");
  EXPECT_EQ(testing::RowText(during, 10), "");
  EXPECT_EQ(during.At(1, 11).glyph, 0xCD);  // the rule is untouched
  EXPECT_EQ(during.At(1, 5).attribute, kWhite);
}

TEST(SplitChat, CallerHalfScrollsToRowSixteen) {
  DoorFixture f;
  f.line.Type("a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk");
  const LocalScreen during = ScreenDuringChat(f);
  EXPECT_EQ(testing::RowText(during, 12), "g");
  EXPECT_EQ(testing::RowText(during, 15), "j");
  EXPECT_EQ(testing::RowText(during, 16), "k");
  EXPECT_EQ(during.At(1, 16).attribute, kLightCyan);
}

TEST(SplitChat, HundredCharacterWordBreaksAtColumnEighty) {
  DoorFixture f;
  f.console.PressKeys(std::string(100, 'w'));
  const LocalScreen during = ScreenDuringChat(f);
  EXPECT_EQ(testing::RowText(during, 1), std::string(79, 'w'));
  EXPECT_EQ(testing::RowText(during, 2), std::string(21, 'w'));
}

TEST(SplitChat, WordCrossingColumnEightyMovesToTheNextLine) {
  DoorFixture f;
  f.console.PressKeys(std::string(75, 'a') + " bcdefg");
  const LocalScreen during = ScreenDuringChat(f);
  EXPECT_EQ(testing::RowText(during, 1), std::string(75, 'a'));
  EXPECT_EQ(testing::RowText(during, 2), "bcdefg");
  EXPECT_EQ(Count(f.Wire(), "\b \b"), 4);  // "bcd" and the blank
}

TEST(SplitChat, RepaintsTheScreenItInterruptedExceptTheLastTwoCells) {
  DoorFixture f;
  PaintBefore(f);
  const LocalScreen before = f.screen;
  f.console.PressKeys("chatting\r");
  f.console.PressKey(27);
  f.io->ChatMode();
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 23 && column >= 79) continue;
      ASSERT_EQ(f.screen.At(column, row), before.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(f.screen.At(79, 23).glyph, ' ');
  EXPECT_EQ(f.screen.CursorColumn(), 5);
  EXPECT_EQ(f.screen.CursorRow(), 3);
  EXPECT_EQ(f.io->Attribute(), before.At(1, 22).attribute);  // light green, as it was
  const std::string sent = f.Wire();
  const std::size_t repaint = sent.rfind("\x1b[2J");
  ASSERT_NE(repaint, std::string::npos);
  EXPECT_EQ(sent.substr(sent.size() - 6), "\x1b[3;5H");
}

TEST(SplitChat, F10DuringAChatStartsNoSecondOne) {
  DoorFixture f;
  f.console.PressExtended(kScanF10);
  f.console.PressKey(27);
  f.io->ChatMode();
  EXPECT_EQ(Count(f.Wire(), " Chat Mode "), 1);
}

// A sysop key that is acted on (F7) is no key of the chat: the caller's byte that follows
// it belongs to the caller's half, not the sysop's.
TEST(SplitChat, CallerByteAfterASysopKeyStaysInTheCallersHalf) {
  DoorFixture f;
  f.caller.MinutesAllowed = 30;
  f.console.PressExtended(kScanF7);
  f.line.Type("x");
  const LocalScreen during = ScreenDuringChat(f);
  EXPECT_EQ(f.caller.MinutesAllowed, 35);
  EXPECT_EQ(testing::RowText(during, 1), "");
  EXPECT_EQ(testing::RowText(during, 12), "x");
  EXPECT_EQ(during.At(1, 12).attribute, kLightCyan);
}

TEST(LineChat, WithoutAnsiTheLinesAreMarkedAndKeysEchoed) {
  DoorFixture f;
  f.caller.Ansi = false;  // and the terminal does not answer the ANSI query
  f.console.PressKeys("ab\r");
  f.console.PressKey(27);
  f.io->ChatMode();
  const std::string sent = f.Wire();
  EXPECT_NE(sent.find("\x1b[6n"), std::string::npos);
  EXPECT_NE(sent.find("\r\nChat mode entered..........\r\n\r\nab\r\n\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Chat mode ended.........."), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[0"), std::string::npos);  // no colours without ANSI
  EXPECT_EQ(f.clock.TotalSlept(), std::chrono::milliseconds(1000));
}

TEST(LineChat, LineWrapMovesTheLastWord) {
  DoorFixture f;
  f.caller.Ansi = false;
  LocalScreen during;
  bool typed = false;
  f.clock.OnIdle([&](FakeClock&, MonoTime) {
    if (!typed) {  // after the ANSI query, which throws away what came before
      f.line.Type(std::string(75, 'a') + " bcde");
      typed = true;
    } else {
      during = f.screen;
      f.console.PressKey(27);
    }
  });
  f.io->ChatMode();
  int row = 1;
  while (row < 23 && testing::RowText(during, row).find("aaaa") == std::string::npos) ++row;
  EXPECT_EQ(testing::RowText(during, row), std::string(75, 'a'));
  EXPECT_EQ(testing::RowText(during, row + 1), "bcde");
}

TEST(DropToDos, TellsTheCallerRunsTheShellAndRepaints) {
  DoorFixture f;
  PaintBefore(f);
  const LocalScreen before = f.screen;
  bool ran = false;
  f.io->SetShellRunner([&](const Environment&) {
    ran = true;
    EXPECT_TRUE(f.console.Suspended());
    EXPECT_EQ(f.console.Presented().At(1, 1).glyph, 'T');
    EXPECT_EQ(testing::RowText(f.console.Presented(), 1), "Type EXIT to return to the door.....");
    return ProcessStatus{};
  });
  f.console.PressExtended(kScanAltD);
  f.line.Type("k");
  EXPECT_EQ(f.io->GetKey(), 'k');
  EXPECT_TRUE(ran);
  EXPECT_FALSE(f.console.Suspended());
  const std::string sent = f.Wire();
  // The caller is told in yellow; on return the old colour comes back once before the clear.
  EXPECT_NE(sent.find("Your sysop has dropped to DOS.....\x1b[0;37;40m\r\n\x1b[0;1;33;40m"
                      "\x1b[0;1;32;40m\x1b[2J"),
            std::string::npos);
  EXPECT_EQ(sent.substr(sent.size() - 20), "\x1b[0;1;32;40m \b\x1b[3;5H");
  EXPECT_EQ(sent.find("Type EXIT"), std::string::npos);
  EXPECT_EQ(testing::RowText(f.screen, 1), testing::RowText(before, 1));
  EXPECT_EQ(f.screen.CursorColumn(), 5);
  EXPECT_EQ(f.screen.CursorRow(), 3);
}

}  // namespace
}  // namespace paxly
