#include "platform/signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/console.h"

#include <cerrno>

namespace paxly {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void TearDown() override { RestoreDefaultSignals(); }
  SignalFlags flags_;
};

TEST_F(SignalsTest, HangupAndTerminateOnlySetTheirFlags) {
  InstallSignalHandlers(flags_);
  raise(SIGHUP);
  EXPECT_EQ(flags_.hangup, 1);
  EXPECT_EQ(flags_.terminate, 0);
  raise(SIGTERM);
  EXPECT_EQ(flags_.terminate, 1);
}

TEST_F(SignalsTest, AVanishedPeerIsAnErrorNotADeath) {
  InstallSignalHandlers(flags_);
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  close(sv[1]);
  EXPECT_EQ(write(sv[0], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(sv[0]);
}

TEST_F(SignalsTest, ASignalJustBeforeAWaitEndsTheWaitAtOnce) {
  // The door looks at the flags, then waits; a signal in between must not be left for the
  // wait's deadline to find.
  InstallSignalHandlers(flags_);
  SystemClock clock;
  std::unique_ptr<Console> console = MakeHeadlessConsole();
  raise(SIGTERM);
  const WaitResult result =
      clock.WaitForInput(nullptr, *console, clock.Monotonic() + std::chrono::seconds(3));
  EXPECT_EQ(result, WaitResult::kInterrupted);
  EXPECT_EQ(flags_.terminate, 1);
  // Drained: the next wait sleeps to its deadline again.
  EXPECT_EQ(clock.WaitForInput(nullptr, *console, clock.Monotonic() + std::chrono::milliseconds(20)),
            WaitResult::kTimeout);
}

TEST_F(SignalsTest, ASignalEndsASleepThatMayBeCutShort) {
  // A pause sleeps whole and relies on this to end the visit at once on SIGTERM or SIGHUP,
  // whether the signal came just before the sleep or during it.
  InstallSignalHandlers(flags_);
  SystemClock clock;
  raise(SIGHUP);
  EXPECT_FALSE(clock.SleepUnlessSignalled(std::chrono::seconds(30)));
  EXPECT_TRUE(clock.SleepUnlessSignalled(std::chrono::milliseconds(20)));  // drained
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGTERM);
  });
  EXPECT_FALSE(clock.SleepUnlessSignalled(std::chrono::seconds(30)));
  sender.join();
  EXPECT_EQ(flags_.terminate, 1);
}

}  // namespace
}  // namespace paxly
