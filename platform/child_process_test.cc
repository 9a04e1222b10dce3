#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace paxly {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(int fd) {
  std::string got;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  return got;
}

// Running or sleeping, not gone nor a zombie waiting for whoever adopted it.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// A program that cannot be started is told from one that ran, with the reason.
TEST(ChildProcessTest, ProgramsThatCannotStartAreNotStarted) {
  const std::filesystem::path plain = std::filesystem::temp_directory_path() / "paxly-not-exec";
  std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(plain, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_write);
  struct Case {
    std::vector<std::string> argv;
    std::string said;
  };
  const Case cases[] = {
      {{"/nonexistent/dsz", "port", "1"}, "cannot run /nonexistent/dsz"},
      {{"no-such-driver-anywhere"}, "cannot run no-such-driver-anywhere"},
      {{""}, "no program to run"},
      {{plain.string()}, "cannot run " + plain.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0]);
    ChildProcess child(c.argv, {}, {});
    EXPECT_FALSE(child.Started());
    EXPECT_FALSE(child.Status().started);
    EXPECT_EQ(child.Status().error.rfind(c.said, 0), 0u) << child.Status().error;
  }
  std::filesystem::remove(plain);
  ChildProcess ran({"/bin/sh", "-c", "exit 3"}, {}, {});
  EXPECT_TRUE(ran.Started());
  EXPECT_EQ(WaitForChild(ran, {}).exit_code, 3);
}

// The child has its three standard descriptors and nothing else of ours: the line it is
// given once, not a second inherited copy of it.
TEST(ChildProcessTest, OnlyTheGivenDescriptorsReachTheChild) {
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);  // not close-on-exec, as a BBS's
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  ChildOptions options;
  options.in_fd = line[0];
  options.out_fd = out[1];
  ChildProcess child({"/bin/sh", "-c", "ls /proc/self/fd >&1"}, {}, options);
  close(out[1]);
  ASSERT_TRUE(child.Started());
  WaitForChild(child, {});
  // ls itself adds the descriptor it reads the directory through.
  std::string listed = ReadAll(out[0]);
  EXPECT_EQ(listed, "0\n1\n2\n3\n") << listed;
  close(out[0]);
  close(line[0]);
  close(line[1]);
}

// In its own group a driver and what it started end together; a SIGTERM of ours is passed
// on, and one that ignores it gets SIGKILL after the grace period.
TEST(ChildProcessTest, OurSignalStopsTheWholeGroup) {
  const std::filesystem::path pid_file =
      std::filesystem::temp_directory_path() / ("paxly-grandchild-" + std::to_string(getpid()));
  SignalFlags flags;
  InstallSignalHandlers(flags);
  ChildOptions options;
  options.own_group = true;
  ChildProcess child({"/bin/sh", "-c",
                      "trap '' TERM; sleep 60 & echo $! > " + pid_file.string() + "; wait; wait"},
                     {}, options);
  ASSERT_TRUE(child.Started());
  std::thread signaller([] {
    std::this_thread::sleep_for(300ms);
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  ChildWatch watch;
  watch.signals = &flags;
  ProcessStatus status = WaitForChild(child, watch);
  signaller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "held by the child";
  EXPECT_EQ(status.signal, SIGKILL);
  pid_t grandchild = 0;
  std::ifstream(pid_file) >> grandchild;
  ASSERT_GT(grandchild, 0);
  for (int i = 0; i < 100 && Alive(grandchild); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(Alive(grandchild)) << "the driver's own child still holds the line";
  std::filesystem::remove(pid_file);
  RestoreDefaultSignals();
  DrainSignalWake();  // the SIGTERM is handled; later waits must not see it again
}

// The caller's line hanging up ends the driver on it.
TEST(ChildProcessTest, TheLineHangingUpStopsTheChild) {
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);
  ChildOptions options;
  options.own_group = true;
  ChildProcess child({"/bin/sh", "-c", "sleep 60"}, {}, options);
  ASSERT_TRUE(child.Started());
  std::thread caller([&] {
    std::this_thread::sleep_for(200ms);
    close(line[1]);
  });
  ChildWatch watch;
  watch.hangup_fd = line[0];
  ProcessStatus status = WaitForChild(child, watch);
  caller.join();
  EXPECT_EQ(status.signal, SIGHUP);
  close(line[0]);
}

// A program given a time limit is stopped when it runs past it, with what it started, even
// when it ignores SIGTERM.
TEST(ChildProcessTest, ATimeLimitStopsTheGroup) {
  ChildOptions options;
  options.own_group = true;
  ChildProcess child({"/bin/sh", "-c", "trap '' TERM; sleep 60 & wait; wait"}, {}, options);
  ASSERT_TRUE(child.Started());
  ChildWatch watch;
  watch.time_limit = 300ms;
  const auto start = std::chrono::steady_clock::now();
  const ProcessStatus status = WaitForChild(child, watch);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(status.signal, SIGKILL);
}

// Captured output reaches only us and is drained while the program runs, so a program that
// writes far more than a pipe holds ends on its own; its input is /dev/null.
TEST(ChildProcessTest, CapturedOutputIsDrainedAndInputIsNull) {
  ChildOptions options;
  options.null_input = true;
  options.capture_output = true;
  ChildProcess child(
      {"/bin/sh", "-c", "readlink /proc/self/fd/0; head -c 1000000 /dev/zero; echo err >&2"}, {},
      options);
  ASSERT_TRUE(child.Started());
  ASSERT_GE(child.OutputDescriptor(), 0);
  std::string got;
  ChildWatch watch;
  watch.time_limit = 20s;
  watch.output_fd = child.OutputDescriptor();
  watch.on_output = [&got](std::string_view piece) { got += piece; };
  const ProcessStatus status = WaitForChild(child, watch);
  EXPECT_TRUE(status.Succeeded()) << status.signal << " " << status.exit_code;
  ASSERT_EQ(got.size(), std::string("/dev/null\n").size() + 1000000 + 4);
  EXPECT_EQ(got.substr(0, 10), "/dev/null\n");
  EXPECT_EQ(got.substr(got.size() - 4), "err\n");
}

}  // namespace
}  // namespace paxly
