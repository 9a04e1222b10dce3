#include "platform/signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace paxly
