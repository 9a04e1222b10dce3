/*
 * Tests the fake and the real clock. The fake one is moved by hand, so its calendar arithmetic and
 * its jumps to a deadline are checked as exact values. The real one waits on one end of a socket
 * pair opened as a line while the test writes to or closes the other end, so elapsed times there
 * are checked as bounds.
 */
#include "platform/clock.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/fake_console.h"
#include "platform/fake_line.h"
#include "platform/line.h"

namespace paxly {
namespace {

using namespace std::chrono_literals;

TEST(FakeClockTest, RunsPastMidnightAndMonthEnds) {
  FakeClock clock({2026, 12, 31, 4, 23, 59, 30, 50});
  clock.Advance(45s);
  LocalDateTime t = clock.Now();
  // Starting at 23:59:30.50 on a Thursday, 45 seconds cross midnight, month and year together:
  // Friday 00:00:15, with the 50 hundredths kept.
  EXPECT_EQ(t, (LocalDateTime{2027, 1, 1, 5, 0, 0, 15, 50}));
  EXPECT_EQ(t.SecondsOfDay(), 15);
  FakeClock leap({2028, 2, 28, 1, 23, 0, 0, 0});
  leap.Advance(24h);
  EXPECT_EQ(leap.Now().month, 2);
  EXPECT_EQ(leap.Now().day, 29);
  EXPECT_EQ(leap.Now().weekday, 2);
}

TEST(FakeClockTest, WaitJumpsToTheDeadlineUnlessInputIsThere) {
  FakeClock clock;
  FakeConsole console;
  FakeLine line;
  EXPECT_EQ(clock.WaitForInput(&line, console, 5000ms), WaitResult::kTimeout);
  EXPECT_EQ(clock.Monotonic(), 5000ms);
  line.Type("x");
  EXPECT_EQ(clock.WaitForInput(&line, console, 9000ms), WaitResult::kLineInput);
  // The waiting byte is found before any jump, so the clock stays at 5000 ms instead of moving to
  // 9000.
  EXPECT_EQ(clock.Monotonic(), 5000ms);
  console.PressKey('k');
  EXPECT_EQ(clock.WaitForInput(nullptr, console, 9000ms), WaitResult::kConsoleKey);
  FakeLine dead;
  dead.DropCarrier();
  FakeConsole idle;
  EXPECT_EQ(clock.WaitForInput(&dead, idle, 9000ms), WaitResult::kInterrupted);
}

TEST(FakeClockTest, IdleHookCanDeliverInputPartWay) {
  FakeClock clock;
  FakeConsole console;
  clock.OnIdle([&](FakeClock& c, MonoTime) {
    c.Advance(1500ms);
    console.PressKey('y');
  });
  EXPECT_EQ(clock.WaitForInput(nullptr, console, 60000ms), WaitResult::kConsoleKey);
  // The hook moved the clock by 1500 ms and pressed the key, so the wait ends there, not at 60000.
  EXPECT_EQ(clock.Monotonic(), 1500ms);
}

class SystemClockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    // A test that closes the far end itself sets it to -1, so the same descriptor number is not
    // closed twice.
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
  SystemClock clock_;
  FakeConsole console_;
};

TEST_F(SystemClockTest, WaitBlocksUntilTheDeadline) {
  auto line = OpenLine("fd:" + std::to_string(fds_[0]));
  MonoTime start = clock_.Monotonic();
  EXPECT_EQ(clock_.WaitForInput(line.get(), console_, start + 300ms), WaitResult::kTimeout);
  EXPECT_GE(clock_.Monotonic() - start, 300ms);
}

TEST_F(SystemClockTest, WaitReturnsAtOnceForABufferedByteOrALostCarrier) {
  auto line = OpenLine("fd:" + std::to_string(fds_[0]));
  ASSERT_EQ(write(fds_[1], "k", 1), 1);
  MonoTime start = clock_.Monotonic();
  EXPECT_EQ(clock_.WaitForInput(line.get(), console_, start + 30000ms), WaitResult::kLineInput);
  EXPECT_EQ(line->ReadByte(), 'k');
  // The buffered byte was read above, so closing the peer leaves only the lost carrier to end the
  // second wait.
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_EQ(clock_.WaitForInput(line.get(), console_, start + 30000ms), WaitResult::kInterrupted);
  EXPECT_LT(clock_.Monotonic() - start, 10000ms);
}

TEST_F(SystemClockTest, TelnetNegotiationAloneDoesNotEndTheWait) {
  auto line = OpenLine("fd:" + std::to_string(fds_[0]) + ",telnet");
  // A complete telnet command, not caller data, so the wait must still last to its deadline.
  ASSERT_EQ(write(fds_[1], "\xff\xfb\x03", 3), 3);
  MonoTime start = clock_.Monotonic();
  EXPECT_EQ(clock_.WaitForInput(line.get(), console_, start + 300ms), WaitResult::kTimeout);
}

TEST_F(SystemClockTest, SleepLastsItsTime) {
  MonoTime start = clock_.Monotonic();
  clock_.Sleep(120ms);
  EXPECT_GE(clock_.Monotonic() - start, 120ms);
  LocalDateTime now = clock_.Now();
  EXPECT_GE(now.year, 2000);
  EXPECT_LT(now.hundredths, 100);
}

}  // namespace
}  // namespace paxly
