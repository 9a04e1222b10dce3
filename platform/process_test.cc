#include "platform/process.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/signals.h"

namespace paxly {
namespace {

TEST(ProcessTest, RunsWithTheDescriptorAsStandardInputAndOutput) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(write(sv[1], "ping\n", 5), 5);
  // Ends the child's input after the one line, while sv[1] stays open for reading the reply.
  shutdown(sv[1], SHUT_WR);
  auto status = RunProgram({"/bin/sh", "-c", "read x; echo got:$x"}, sv[0], {});
  EXPECT_TRUE(status.Succeeded()) << status.error;
  char buf[64] = {};
  ssize_t n = read(sv[1], buf, sizeof buf - 1);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "got:ping\n");
  close(sv[0]);
  close(sv[1]);
}

TEST(ProcessTest, ArgumentsAreNeverParsedByAShell) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // printf reuses its format for each remaining argument, so the three arguments come back
  // unchanged, each followed by a bar. A shell would have run the substitution and split the
  // command at the semicolon.
  auto status = RunProgram({"printf", "%s|", "a b", "$(touch /tmp/x)", ";rm -rf /"}, -1, p[1], {});
  EXPECT_TRUE(status.Succeeded());
  // With this write end still open, the read below would block forever if the child had written
  // nothing.
  close(p[1]);
  char buf[128] = {};
  ssize_t n = read(p[0], buf, sizeof buf - 1);
  close(p[0]);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "a b|$(touch /tmp/x)|;rm -rf /|");
}

TEST(ProcessTest, ExitCodesSignalsAndMissingPrograms) {
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exit 3"}, -1, {}).exit_code, 3);
  auto killed = RunProgram({"/bin/sh", "-c", "kill -9 $$"}, -1, {});
  EXPECT_EQ(killed.signal, 9);
  EXPECT_FALSE(killed.Succeeded());
  auto missing = RunProgram({"/nonexistent/dsz"}, -1, {});
  EXPECT_FALSE(missing.Succeeded());
  EXPECT_FALSE(missing.started) << "a program that never ran is not started";
  EXPECT_FALSE(RunProgram({}, -1, {}).started);
}

TEST(ProcessTest, TheChildSeesOnlyTheGivenEnvironment) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // HOME is absent from the given environment and expands to nothing, which leaves "1-".
  RunProgram({"/bin/sh", "-c", "echo \"$PAXLY_X-$HOME\""}, -1, p[1], {{"PAXLY_X", "1"}});
  close(p[1]);
  char buf[32] = {};
  ssize_t n = read(p[0], buf, sizeof buf - 1);
  close(p[0]);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "1-\n");
}

// A program the door waits for (the sysop's shell) does not hold it when SIGTERM comes: it
// gets SIGTERM, then SIGKILL when it ignores that.
TEST(ProcessTest, OurSignalEndsTheProgramWeWaitFor) {
  SignalFlags flags;
  // Must come before the thread sends SIGTERM, whose default action would end the test process
  // itself.
  InstallSignalHandlers(flags);
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  // An ignored signal stays ignored across exec, so sleep survives SIGTERM and only SIGKILL can
  // end it before its 60 seconds are over.
  auto status = RunProgram({"/bin/sh", "-c", "trap '' TERM; exec sleep 60"}, -1, {});
  signaller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(status.signal, SIGKILL);
  EXPECT_EQ(flags.terminate, 1);
  RestoreDefaultSignals();
  DrainSignalWake();
}

TEST(ProcessTest, ShellChoice) {
  EXPECT_EQ(ShellPath({{"COMSPEC", "/bin/dash"}, {"SHELL", "/bin/bash"}}), "/bin/dash");
  // An empty COMSPEC counts as unset and falls through to SHELL.
  EXPECT_EQ(ShellPath({{"COMSPEC", ""}, {"SHELL", "/bin/bash"}}), "/bin/bash");
  EXPECT_EQ(ShellPath({}), "/bin/sh");
}

// Neither a dump file nor a same-user debugger can read the card numbers of a visit.
TEST(ProcessTest, CoreDumpsForbiddenLeaveNoWayToDumpTheProcess) {
  EXPECT_EXIT(
      {
        ForbidCoreDumps();
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        std::exit(prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace paxly
