#include "platform/process.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace paxly {
namespace {

TEST(ProcessTest, RunsWithTheDescriptorAsStandardInputAndOutput) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  ASSERT_EQ(write(sv[1], "ping\n", 5), 5);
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
  auto status = RunProgram({"printf", "%s|", "a b", "$(touch /tmp/x)", ";rm -rf /"}, -1, p[1], {});
  EXPECT_TRUE(status.Succeeded());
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
  RunProgram({"/bin/sh", "-c", "echo \"$PAXLY_X-$HOME\""}, -1, p[1], {{"PAXLY_X", "1"}});
  close(p[1]);
  char buf[32] = {};
  ssize_t n = read(p[0], buf, sizeof buf - 1);
  close(p[0]);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "1-\n");
}

TEST(ProcessTest, ShellChoice) {
  EXPECT_EQ(ShellPath({{"COMSPEC", "/bin/dash"}, {"SHELL", "/bin/bash"}}), "/bin/dash");
  EXPECT_EQ(ShellPath({{"COMSPEC", ""}, {"SHELL", "/bin/bash"}}), "/bin/bash");
  EXPECT_EQ(ShellPath({}), "/bin/sh");
}

}  // namespace
}  // namespace paxly
