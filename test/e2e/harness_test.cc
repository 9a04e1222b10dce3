// The harness proven against a tiny program of ours (harness_fixture_posix.cc), before the
// door programs exist: every line kind, both screens, keys, ends and faketime.

#include "test/e2e/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace paxly::e2e {
namespace {

// The argument "7" is the exit code the tests expect after typing "q". A value that differs from
// the codes for lost carrier, hangup and terminate shows which way the fixture ended.
DoorOptions Fixture(CallerLine line = CallerLine::kSocketPair) {
  DoorOptions o;
  o.program = HARNESS_FIXTURE_PATH;
  o.args = {"7"};
  o.line = line;
  return o;
}

// FE, C9, CD and BB are CP437 bytes for a square and pieces of a double-line box. They are not
// valid UTF-8, so a line that re-encoded text on the way would fail the comparison.
const char kGreeting[] =
    "HELLO CALLER\r\n\xFE box \xC9\xCD\xBB\r\n\x1b[0;1;33;44mCOLOR\x1b[0;37;40m\r\n";

TEST(HarnessTest, BothScreensTheWireAndTheExitCode) {
  DoorProcess door;
  ASSERT_TRUE(door.Start(Fixture()));
  ASSERT_TRUE(door.WaitForCallerTextAt(3, 1, "COLOR"));
  EXPECT_EQ(door.CallerBytes(), kGreeting);  // exactly these bytes, nothing added
  EXPECT_EQ(door.Caller().Row(2), Cp437ToUtf8("\xFE box \xC9\xCD\xBB"));
  Cell c = door.Caller().At(3, 1);
  // Bold yellow is PC colour 6 plus 8 for intensity, which makes 14; the blue background from code
  // 44 is 1.
  EXPECT_EQ(c.PcFore(), 14);
  EXPECT_EQ(c.PcBack(), 1);

  ASSERT_TRUE(door.WaitForSysopTextAt(1, 1, "HELLO SYSOP \u25A0"));
  ASSERT_TRUE(door.WaitForSysopTextAt(2, 1, "YB"));
  // The attribute byte holds the background in the high half and the foreground in the low half: 1
  // * 16 + 14 = 0x1E, the same bright yellow on blue.
  EXPECT_EQ(door.Sysop().At(2, 2).PcAttribute(), 0x1E);

  door.TypeCaller("e");
  ASSERT_TRUE(door.WaitForCallerText("ENV PAXLY_LINE=fd:3 TERM=xterm-256color"));
  // The length is given because the string contains a zero byte, where a plain literal would stop.
  // The echo FE0078 shows that all three bytes arrived.
  door.TypeCaller(std::string("\xFE\x00x", 3));
  ASSERT_TRUE(door.WaitForCallerText("ECHO FE0078"));
  ASSERT_TRUE(door.WaitForSysopText("CALLER FE0078"));
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(7));
  EXPECT_TRUE(door.Caller().Contains("BYE"));
}


// Every line kind carries the same bytes to the caller and back.
TEST(HarnessTest, EveryLineKindCarriesTheSameBytes) {
  struct Case {
    CallerLine line;
    const char* paxly_line_prefix;
  };
  const Case cases[] = {
      {CallerLine::kSocketPair, "fd:3"},
      {CallerLine::kSocketPairTelnet, "fd:3,telnet"},
      {CallerLine::kStdio, "stdio"},
      {CallerLine::kStdioPty, "stdio"},
      {CallerLine::kTcp, "tcp:127.0.0.1:"},
      {CallerLine::kPtySerial, "/dev/pts/"},
  };
  // Each kind gets a fresh door, and the trace names the kind in a failure message. Only a prefix
  // of PAXLY_LINE is compared, since the TCP port and the terminal number differ from run to run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paxly_line_prefix);
    DoorProcess door;
    ASSERT_TRUE(door.Start(Fixture(c.line)));
    ASSERT_TRUE(door.WaitForCallerText("COLOR"));
    EXPECT_EQ(door.CallerBytes(), kGreeting);
    door.TypeCaller("e");
    ASSERT_TRUE(door.WaitForCallerText(std::string("ENV PAXLY_LINE=") + c.paxly_line_prefix));
    door.TypeCaller("AB");
    // "A" is 0x41 and "B" is 0x42.
    ASSERT_TRUE(door.WaitForCallerText("ECHO 4142"));
    door.TypeCaller("q");
    EXPECT_TRUE(door.ExitsWith(7));
  }
}

// With neither a caller nor a console terminal, output and errors come through two pipes. Exit
// code 5 is the fixture's answer to SIGTERM, so it handled the signal rather than being killed by
// it.
TEST(HarnessTest, HeadlessAndLocalRunsCaptureOutputAndError) {
  DoorProcess door;
  DoorOptions o = Fixture(CallerLine::kNone);
  o.console = SysopConsole::kHeadless;
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitUntil([&] { return door.StdoutText() == "HELLO STDOUT\n"; },
                             "the greeting on standard output"));
  ASSERT_TRUE(door.WaitForStderr("fixture started"));
  door.SendTerminate();
  EXPECT_TRUE(door.ExitsWith(5));
}

TEST(HarnessTest, StandardErrorSeparateFromThePty) {
  DoorProcess door;
  DoorOptions o = Fixture();
  // Without this the fixture's standard error would be the console terminal, and its text would
  // land on the sysop's screen.
  o.capture_stderr = true;
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitForStderr("fixture started\n"));
  ASSERT_TRUE(door.WaitForSysopText("HELLO SYSOP"));
  EXPECT_FALSE(door.Sysop().Contains("fixture started"));
}

// Local keys arrive as an xterm sends them.
TEST(HarnessTest, LocalKeysReachTheProgram) {
  DoorProcess door;
  ASSERT_TRUE(door.Start(Fixture()));
  ASSERT_TRUE(door.WaitForSysopText("YB"));
  // An xterm sends ESC [ 1 7 ~ for F6, which is 1B 5B 31 37 7E in hex. Home is ESC [ H, and Alt
  // with a letter is ESC followed by that letter.
  door.PressKey(Key::kF6);
  ASSERT_TRUE(door.WaitForSysopText("KEY 1B5B31377E"));
  door.PressKey(Key::kHome);
  ASSERT_TRUE(door.WaitForSysopText("KEY 1B5B48"));
  door.PressAlt('d');
  ASSERT_TRUE(door.WaitForSysopText("KEY 1B64"));
  door.TypeLocal("x");
  ASSERT_TRUE(door.WaitForSysopText("KEY 78"));
}

// The three ways the harness ends a visit from outside.
TEST(HarnessTest, CarrierDropHangupAndTerminate) {
  {
    // Each case has its own scope, so one door is gone before the next starts. Code 3 stands for a
    // lost carrier and 4 for a hangup signal, so the two cannot be confused.
    DoorProcess door;
    ASSERT_TRUE(door.Start(Fixture()));
    ASSERT_TRUE(door.WaitForCallerText("COLOR"));
    door.DropCarrier();
    EXPECT_TRUE(door.ExitsWith(3));
    EXPECT_TRUE(door.Sysop().Contains("CARRIER LOST"));
  }
  {
    DoorProcess door;
    // Here the carrier is dropped by closing both sides of the pseudo-terminal that the harness
    // holds, not by shutting down a socket.
    ASSERT_TRUE(door.Start(Fixture(CallerLine::kPtySerial)));
    ASSERT_TRUE(door.WaitForCallerText("COLOR"));
    door.DropCarrier();
    EXPECT_TRUE(door.ExitsWith(3));
  }
  {
    DoorProcess door;
    ASSERT_TRUE(door.Start(Fixture()));
    ASSERT_TRUE(door.WaitForCallerText("COLOR"));
    door.SendHangup();
    EXPECT_TRUE(door.ExitsWith(4));
  }
}

TEST(HarnessTest, CallerTerminalAnswersQueriesOnlyWhenAsked) {
  for (bool answers : {false, true}) {
    DoorProcess door;
    DoorOptions o = Fixture();
    o.caller_answers_queries = answers;
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText("COLOR"));
    door.TypeCaller("?");
    // The greeting leaves the cursor at row 4, column 1.
    ASSERT_TRUE(door.WaitForCallerText("ANSWER"));
    // The expected answer is the cursor report ESC [ 4 ; 1 R in hex: 1B 5B 34 3B 31 52. The whole
    // row is compared, so in the silent case any stray answer would show up after the word.
    EXPECT_EQ(door.Caller().Row(4), answers ? "ANSWER 1B5B343B3152" : "ANSWER");
  }
}

// faketime: an absolute start, and a speed-up that turns a 60-second wait into 3 seconds.
TEST(HarnessTest, FaketimeSetsTheClockAndSpeedsItUp) {
  DoorProcess door;
  DoorOptions o = Fixture();
  // With the leading @ the clock starts at that moment and runs on from there, instead of standing
  // still.
  o.faketime = "@2026-12-22 23:59:00 x20";
  // Fixes the time zone so that the printed date does not depend on the machine.
  o.env["TZ"] = "UTC";
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitForCallerText("COLOR"));
  door.TypeCaller("d");
  ASSERT_TRUE(door.WaitForCallerText("DATE 2026-12-22 23:59"));
  door.TypeCaller("w");
  // 60 fake seconds at x20 are 3 real ones; well inside the default wait.
  ASSERT_TRUE(door.WaitForCallerText("WOKE"));
  door.TypeCaller("d");
  // One fake minute after 23:59:00 is just past midnight. Leaving out the last digit accepts 00:00
  // to 00:09, about half a real minute of slack at this speed.
  ASSERT_TRUE(door.WaitForCallerText("DATE 2026-12-23 00:0"));
}

TEST(HarnessTest, FailedWaitsExplainThemselves) {
  DoorProcess door;
  ASSERT_TRUE(door.Start(Fixture()));
  // Short on purpose: the wait is meant to run out while the fixture is still alive.
  testing::AssertionResult r = door.WaitForCallerText("NEVER SHOWN", Millis{200});
  ASSERT_FALSE(r);
  std::string message = r.message();
  EXPECT_NE(message.find("waited 200 ms for \"NEVER SHOWN\" on the caller's screen"),
            std::string::npos) << message;
  EXPECT_NE(message.find(" 1 |HELLO CALLER"), std::string::npos) << message;
  EXPECT_NE(message.find("--- sysop's screen"), std::string::npos) << message;

  // A program that has ended fails a wait at once, saying how it ended.
  door.TypeCaller("q");
  // The minute allowed here is not used up, because the end of the program cuts the wait short.
  testing::AssertionResult gone = door.WaitForCallerText("NEVER SHOWN", Millis{60000});
  ASSERT_FALSE(gone);
  EXPECT_NE(std::string(gone.message()).find("the program ended (exit code 7)"),
            std::string::npos) << gone.message();
}

// The caller's end lent to another program: it talks to the door, the caller's screen does
// not see that exchange, and the harness reads the line again afterwards.
TEST(HarnessTest, ProgramOnTheCallersLine) {
  DoorProcess door;
  ASSERT_TRUE(door.Start(Fixture()));
  // Waits for the complete greeting, so that none of it is left on the line for the borrowed
  // program to read.
  ASSERT_TRUE(door.WaitForCallerBytes(kGreeting));
  // The reply "ECHO 4142" plus CR LF is 9 + 2 = 11 bytes. head stops after exactly that many, so
  // it need not wait for an end of file that would not come.
  std::optional<ExitStatus> st = door.RunOnCallerLine(
      {"sh", "-c", "printf AB; head -c 11 > got.txt"}, door.Dir());
  ASSERT_TRUE(st);
  EXPECT_TRUE(st->exited && st->code == 0) << st->Describe();
  EXPECT_EQ(door.ReadFile("got.txt"), "ECHO 4142\r\n");
  EXPECT_FALSE(door.Caller().Contains("ECHO"));
  door.TypeCaller("CD");
  // Shows that the harness reads the line again after the loan: "C" is 0x43 and "D" is 0x44.
  ASSERT_TRUE(door.WaitForCallerText("ECHO 4344"));
  EXPECT_FALSE(door.CallerLineClosed());
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(7));
  EXPECT_TRUE(door.CallerLineClosed());
}

TEST(HarnessTest, DoorDirectoryFiles) {
  std::filesystem::path dir;
  {
    DoorProcess door;
    dir = door.Dir();
    // The explicit length keeps the leading zero byte. Getting CR LF back unchanged shows that
    // files are written and read without text conversion.
    door.WriteFile("sub/raw.bin", std::string("\x00\xFF\r\n", 4));
    EXPECT_EQ(door.ReadFile("sub/raw.bin"), std::string("\x00\xFF\r\n", 4));
    EXPECT_FALSE(door.ReadFile("missing"));
    door.WriteDoorConfig();
    door.WriteDoorSys();
    std::string cfg = *door.ReadFile("door.cfg");
    EXPECT_EQ(cfg, "GAP\r\n" + dir.string() + "\r\nSam Sysop\r\nHarness BBS\r\n0\r\n");
    std::string sys = *door.ReadFile("DOOR.SYS");
    EXPECT_TRUE(sys.starts_with("COM1:\r\n38400\r\n8\r\n1\r\n"));
    EXPECT_EQ(std::count(sys.begin(), sys.end(), '\n'), 52);
  }
  // The door's destructor has run at the end of the inner scope, and it removes the directory as
  // long as the test has not failed by then.
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(HarnessTest, StartFailsClearly) {
  DoorProcess door;
  DoorOptions o;
  // The door directory is new and empty, so this path cannot exist. Start notices that before it
  // forks, and no child is ever created.
  o.program = door.Dir() / "no-such-program";
  testing::AssertionResult r = door.Start(o);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("cannot run"), std::string::npos);
}

}  // namespace
}  // namespace paxly::e2e
