// The harness proven against a tiny program of ours (harness_fixture_posix.cc), before the
// door programs exist: every line kind, both screens, keys, ends and faketime.

#include "test/e2e/harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace paxly::e2e {
namespace {

DoorOptions Fixture(CallerLine line = CallerLine::kSocketPair) {
  DoorOptions o;
  o.program = HARNESS_FIXTURE_PATH;
  o.args = {"7"};
  o.line = line;
  return o;
}

const char kGreeting[] =
    "HELLO CALLER\r\n\xFE box \xC9\xCD\xBB\r\n\x1b[0;1;33;44mCOLOR\x1b[0;37;40m\r\n";

TEST(HarnessTest, BothScreensTheWireAndTheExitCode) {
  DoorProcess door;
  ASSERT_TRUE(door.Start(Fixture()));
  ASSERT_TRUE(door.WaitForCallerTextAt(3, 1, "COLOR"));
  EXPECT_EQ(door.CallerBytes(), kGreeting);  // exactly these bytes, nothing added
  EXPECT_EQ(door.Caller().Row(2), Cp437ToUtf8("\xFE box \xC9\xCD\xBB"));
  Cell c = door.Caller().At(3, 1);
  EXPECT_EQ(c.PcFore(), 14);
  EXPECT_EQ(c.PcBack(), 1);

  ASSERT_TRUE(door.WaitForSysopTextAt(1, 1, "HELLO SYSOP \u25A0"));
  ASSERT_TRUE(door.WaitForSysopTextAt(2, 1, "YB"));
  EXPECT_EQ(door.Sysop().At(2, 2).PcAttribute(), 0x1E);

  door.TypeCaller("e");
  ASSERT_TRUE(door.WaitForCallerText("ENV PAXLY_LINE=fd:3 TERM=xterm-256color"));
  door.TypeCaller(std::string("\xFE\x00x", 3));
  ASSERT_TRUE(door.WaitForCallerText("ECHO FE0078"));
  ASSERT_TRUE(door.WaitForSysopText("CALLER FE0078"));
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(7));
  EXPECT_TRUE(door.Caller().Contains("BYE"));
}

}  // namespace
}  // namespace paxly::e2e
