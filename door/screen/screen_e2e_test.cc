// End-to-end tests of the screen primitives: the screen driver (door/screen/screen_driver.cc)
// run as a BBS runs a door, seen on the caller's terminal and on the sysop's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/shared_file.h"
#include "test/e2e/harness.h"

namespace paxly::e2e {
namespace {

// Must match the driver's line to the letter. The driver sends it before reading each command, so
// seeing it means the door has started.
constexpr char kMenu[] = "Screen driver: F=field P=phone K=pick O=oops B=box H=hidden Q=quit";

// The clock text is in faketime form: "@" sets a start time, and "+0 x20" keeps the present time
// but runs it 20 times as fast.
DoorOptions Driver(std::string faketime = "", std::map<std::string, std::string> env = {}) {
  DoorOptions o;
  o.program = SCREEN_DRIVER_PATH;
  o.args = {"door.cfg"};
  o.faketime = std::move(faketime);
  o.env = std::move(env);
  // The variable only has to exist; its value is not looked at.
  o.capture_stderr = getenv("SCREEN_E2E_STDERR") != nullptr;
  return o;
}

// Both files are written first because the door reads them as it starts. The function returns
// void, as ASSERT_TRUE needs, and a failed one leaves only this function.
void Start(DoorProcess& door, const DoorOptions& options, const std::string& graphics = "GR") {
  door.WriteDoorConfig();
  DoorSys sys;
  sys.graphics = graphics;
  door.WriteDoorSys(sys);
  ASSERT_TRUE(door.Start(options));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
}

TEST(ScreenE2eTest, EntryLineOnBothScreens) {
  DoorProcess door;
  Start(door, Driver());
  door.TypeCaller("f");
  // "City " and 12 dashes fill the label's 17 places. With 4 before and 7 after, the line is 28
  // wide, which is why the entry is looked for at column 29.
  const std::string label = " A> City " + std::string(12, '-') + "---==> ";
  ASSERT_TRUE(door.WaitForCallerTextAt(5, 1, label));
  ASSERT_TRUE(door.WaitForSysopTextAt(5, 1, label));
  EXPECT_EQ(door.Caller().At(5, 27).PcAttribute(), 0x8C);  // blinking light red tip
  EXPECT_EQ(door.Sysop().At(5, 2).PcAttribute(), 0x0E);
  // Three characters and return: too short; a lower-case name gets its capitals; the field
  // takes no more than ten; backspace erases with an underscore.
  door.TypeCaller("new\r");
  // Return came after three characters, below the driver's minimum of 4, so the field is still
  // open.
  ASSERT_TRUE(door.WaitForCallerTextAt(5, 29, "New"));
  door.TypeCaller(" yorkxx\b");
  ASSERT_TRUE(door.WaitForCallerTextAt(5, 29, "New Yorkx_"));
  door.TypeCaller("\r");
  // The second x was the tenth character and backspace took it. The nine left are padded to the
  // field's ten with one blank.
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Field: [New Yorkx ]"));
  ASSERT_TRUE(door.WaitForSysopTextAt(7, 1, "Field: [New Yorkx ]"));
  EXPECT_EQ(door.Caller().At(5, 27).PcAttribute(), 0x0C);  // FieldDone: a steady ">"
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(ScreenE2eTest, PhoneEndsOnTheTenthDigitAndHiddenShowsStars) {
  DoorProcess door;
  Start(door, Driver());
  door.TypeCaller("p");
  door.TypeCaller("212555\b\b7");
  // The sixth digit brought a dash, so the first backspace removes "5-" and the second "5". The 7
  // is then the fifth digit, and the five that follow complete the number without Return.
  ASSERT_TRUE(door.WaitForCallerTextAt(5, 29, "(212) 57_"));
  door.TypeCaller("01234");
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Phone: [(212) 570-1234]"));
  ASSERT_TRUE(door.WaitForSysopTextAt(7, 1, "Phone: [(212) 570-1234]"));
  door.TypeCaller("h");
  door.TypeCaller("pw\r");
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Hidden: [pw]"));
  const std::string& wire = door.CallerBytes();
  // The one "pw" on the wire is the result line. An echo of the typed letters would add an earlier
  // one, and the two searches would differ.
  EXPECT_EQ(wire.find("pw"), wire.rfind("pw")) << "the text itself is never echoed";
  EXPECT_NE(wire.find("**"), std::string::npos);
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(ScreenE2eTest, PickKeyUpperCasesAndComplains) {
  DoorProcess door;
  // 23:30 counts as 2330, past the driver's closing time of 2200, so the complaint must be silent.
  Start(door, Driver("@2026-12-22 23:30:00"));
  door.TypeCaller("k");
  door.TypeCaller("x");
  // Looks at the bytes sent, not the screen, because the word is wiped after half a second.
  ASSERT_TRUE(door.WaitForCallerBytes("OOPS!"));
  door.TypeCaller("y");
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Pick: Y"));
  ASSERT_TRUE(door.WaitForSysopTextAt(7, 1, "Pick: Y"));
  EXPECT_FALSE(door.Caller().Contains("OOPS!")) << "wiped again";
  EXPECT_EQ(door.CallerBytes().find('\a'), std::string::npos) << "no beep outside paging hours";
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// A start time and quiet flag, with the side on which a bell is then expected.
struct BeepCase {
  const char* time;
  bool quiet;
  bool caller_bell;
  bool sysop_bell;
};

class ScreenE2eBeepTest : public ::testing::TestWithParam<BeepCase> {};

TEST_P(ScreenE2eBeepTest, OopsBeepsInPagingHoursOnly) {
  const BeepCase& c = GetParam();
  DoorProcess door;
  Start(door, Driver(std::string("@2026-12-22 ") + c.time,
                     {{"PAXLY_QUIET", c.quiet ? "1" : "0"}}));
  door.TypeCaller("o");
  // Waiting for the result on both sides first matters for the cases without a bell: by then
  // anything Oops sent has arrived.
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Oops done"));
  ASSERT_TRUE(door.WaitForSysopTextAt(7, 1, "Oops done"));
  EXPECT_NE(door.CallerBytes().find("OOPS!"), std::string::npos);
  EXPECT_EQ(door.CallerBytes().find('\a') != std::string::npos, c.caller_bell);
  EXPECT_EQ(door.Sysop().Bells() > 0, c.sysop_bell);
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// 22:00 is the closing time itself and already outside; 08:01 is the first minute inside. With the
// quiet flag the same minute rings for the caller only.
INSTANTIATE_TEST_SUITE_P(PagingHours, ScreenE2eBeepTest,
                         ::testing::Values(BeepCase{"22:00:00", false, false, false},
                                           BeepCase{"08:01:00", false, true, true},
                                           BeepCase{"08:01:00", true, true, false}),
                         [](const ::testing::TestParamInfo<BeepCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // colons go. The suffix keeps the two 08:01 cases apart, as in
                           // at_080100_quiet.
                           std::string name = "at_";
                           for (char c : std::string(info.param.time)) {
                             if (c != ':') name += c;
                           }
                           return name + (info.param.quiet ? "_quiet" : "");
                         });

TEST(ScreenE2eTest, BoxWithoutAnsiIsAStreamOfCharacters) {
  DoorProcess door;
  Start(door, Driver(), "NG");
  door.TypeCaller("b");
  ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!"));
  // Gives late bytes time to arrive before the checks for what must not be there.
  door.Settle(Millis{200});
  const std::string& wire = door.CallerBytes();
  EXPECT_EQ(wire.find('\x1b'), std::string::npos) << "no colour, no positioning";
  // The title lands after the frame instead of over its top border.
  EXPECT_NE(wire.find("\xD5" + std::string(29, '\xCD') + "\xB8\xB3"), std::string::npos);
  // The bottom right corner is the last character of the frame, so without positioning the title
  // follows it directly.
  EXPECT_NE(wire.find("\xBE[BOX]"), std::string::npos);
  door.TypeCaller(" ");
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(ScreenE2eTest, BoxWithAnsiOnBothScreens) {
  DoorProcess door;
  Start(door, Driver());
  door.TypeCaller("b");
  ASSERT_TRUE(door.WaitForCallerTextAt(22, 26, " Press [Any Key] to continue!"));
  ASSERT_TRUE(door.WaitForSysopTextAt(22, 26, " Press [Any Key] to continue!"));
  // The box spans columns 10 to 40 and rows 3 to 8. The title covers columns 11 to 15 of the top
  // border, and the shadow reaches column 9 and row 9.
  for (const Terminal* t : {&door.Caller(), &door.Sysop()}) {
    EXPECT_TRUE(t->HasTextAt(3, 10, "╒[BOX]═")) << t->Dump();
    EXPECT_TRUE(t->HasTextAt(8, 40, "╛")) << t->Dump();
    EXPECT_TRUE(t->HasTextAt(9, 9, "█")) << t->Dump();  // the shadow
    EXPECT_EQ(t->At(5, 20).PcAttribute(), 0x1F);
  }
  // The tilde must not close the bar; the blank after it does.
  door.TypeCaller("~");
  door.TypeCaller(" ");
  ASSERT_TRUE(door.WaitUntil([&] { return !door.Caller().Contains("Any Key"); },
                             "the bar wiped after a key other than ~"));
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}


// Another node appending to the log: the same lock the door takes.
SharedFile HoldLog(DoorProcess& door, const std::string& name) {
  // The log is created if missing and other writers are kept out for as long as this file stays
  // open, so the test must hold on to the result until it wants the door to go on.
  OpenResult held = SharedFile::Open(door.PathOf(name),
                                     {Access::kAppend, Sharing::kDenyWrite,
                                      Creation::kCreateIfMissing, NewFileMode::kDefault});
  EXPECT_EQ(held.status, OpenStatus::kOpened);
  return std::move(*held.file);
}

TEST(ScreenE2eLockTest, LogEntryWaitsForAnotherNodeAndIsWrittenWhenFree) {
  DoorProcess door;
  // At 20 times the speed, a two-second step of the counter takes a tenth of a real second. Node 7
  // logs to a name padded to three digits.
  Start(door, Driver("+0 x20", {{"WCNODEID", "7"}}));
  SharedFile held = HoldLog(door, "GUESTLOG.007");
  door.TypeCaller("l");
  // A few attempts (the counter moves on every two seconds of door time).
  ASSERT_TRUE(door.WaitUntil(
      [&] {
        // Thirteen characters take in the place after a one-digit counter. That blank tells "LOCK
        // RETRY 1 " from "LOCK RETRY 12", which has to pass.
        const std::string shown = door.Sysop().TextAt(19, 1, 13);
        return shown.starts_with("LOCK RETRY ") && shown != "LOCK RETRY 1 " &&
               shown != "LOCK RETRY 2 ";
      },
      "LOCK RETRY 3 or later on the sysop's row 19"));
  EXPECT_EQ(door.Sysop().At(19, 1).PcAttribute(), 0x70);
  EXPECT_FALSE(door.Caller().Contains("LOCK RETRY")) << "the caller sees nothing of it";
  held.Close();
  ASSERT_TRUE(door.WaitForCallerTextAt(7, 1, "Logged"));
  // The whole file is compared, so the entry must have been written exactly once in spite of the
  // retries.
  EXPECT_EQ(door.ReadFile("GUESTLOG.007"), "          * Driver entry\r\n");
  EXPECT_EQ(door.CallerBytes().find("LOCK RETRY"), std::string::npos);
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(ScreenE2eLockTest, LogHeldForOverAHundredSecondsEndsWithTheFatalBox) {
  DoorProcess door;
  // A hundred seconds of door time are about five real ones at this speed, well within the
  // 30-second waits below.
  Start(door, Driver("+0 x20", {{"WCNODEID", "123"}}));
  SharedFile held = HoldLog(door, "GUESTLOG.123");
  door.TypeCaller("l");
  // The path is the box's last text.
  ASSERT_TRUE(door.WaitForCallerTextAt(11, 34, "GUESTLOG.123", Millis{30000}));
  EXPECT_TRUE(door.Caller().HasTextAt(10, 23, " ERROR!! can not find the file!"));
  EXPECT_TRUE(door.Caller().HasTextAt(12, 23, "    Please inform the SysOp!"));
  EXPECT_TRUE(door.WaitForSysopTextAt(11, 34, "GUESTLOG.123"));
  // The fatal box still ends the door with exit code 0.
  EXPECT_TRUE(door.ExitsWith(0, Millis{30000}));
  held.Close();
  // The test's own open created the file, so it exists but is empty.
  EXPECT_EQ(door.ReadFile("GUESTLOG.123"), "") << "nothing logged about the log itself";
}

TEST(ScreenE2eLockTest, MissingNodeIdShowsTheNoticeAndEnds) {
  DoorProcess door;
  // No WCNODEID is passed, so RequireNodeId ends the visit before the driver has built its
  // DoorServices, and no log entry is tried.
  Start(door, Driver("+0 x20"));
  door.TypeCaller("l");
  ASSERT_TRUE(door.WaitForCallerTextAt(9, 17, "The WCNODEID for this node has not been set!!"));
  EXPECT_TRUE(door.WaitForSysopTextAt(18, 17, "SET WCNODEID=1"));
  EXPECT_TRUE(door.ExitsWith(0));
}

}  // namespace
}  // namespace paxly::e2e
