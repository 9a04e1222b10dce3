#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/child_process.h"

namespace paxly {
namespace {

// Without process descriptors, how often a wait looks whether the child has ended.
constexpr int kReapPollMs = 50;
constexpr int kStillThereEveryMs = 1000;
// Where the kernel cannot mark every descriptor close-on-exec at once, these are marked one
// by one (a door holds a few dozen).
constexpr int kDescriptorSweep = 1024;

// Everything the child needs, built before fork: between fork and exec the child calls only
// async-signal-safe functions.
struct ExecPlan {
  std::vector<std::string> env_strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
  int in_fd = -1;
  int out_fd = -1;
  int err_fd = -1;
  bool own_group = false;
  int terminal_fd = -1;  // our controlling terminal, to hand to the child's group
  int report_fd = -1;    // the close-on-exec pipe a failed exec writes its errno to
};

ExecPlan Plan(const std::vector<std::string>& args, const Environment& env,
              const ChildOptions& options) {
  ExecPlan plan;
  for (const auto& [name, value] : env) plan.env_strings.push_back(name + "=" + value);
  for (const auto& a : args) plan.argv.push_back(const_cast<char*>(a.c_str()));
  plan.argv.push_back(nullptr);
  for (auto& s : plan.env_strings) plan.envp.push_back(s.data());
  plan.envp.push_back(nullptr);
  plan.in_fd = options.in_fd;
  plan.out_fd = options.out_fd;
  plan.err_fd = options.err_fd;
  plan.own_group = options.own_group;
  const int input = options.in_fd >= 0 ? options.in_fd : STDIN_FILENO;
  if (options.own_group && isatty(input) && tcgetpgrp(input) == getpgrp()) {
    plan.terminal_fd = input;
  }
  return plan;
}

void Default(int signo) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signo, &dfl, nullptr);
}

[[noreturn]] void ExecChild(const ExecPlan& plan, const std::string& program) {
  if (plan.own_group) {
    setpgid(0, 0);
    if (plan.terminal_fd >= 0) {
      // A background group may not take the terminal unless SIGTTOU is ignored.
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGTTOU, &ignore, nullptr);
      tcsetpgrp(plan.terminal_fd, getpid());
    }
  }
  // A descriptor that already is the one it stands for keeps it across exec.
  auto give = [](int from, int to) {
    if (from < 0) return;
    if (from == to) {
      fcntl(to, F_SETFD, 0);
    } else {
      dup2(from, to);
    }
  };
  give(plan.in_fd, STDIN_FILENO);
  give(plan.out_fd, STDOUT_FILENO);
  give(plan.err_fd, STDERR_FILENO);
  // Nothing of ours beyond the three: not a second copy of the line, not our files.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {  // kernels before 5.11
    for (int fd = 3; fd < kDescriptorSweep; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  for (int signo : {SIGPIPE, SIGHUP, SIGTERM, SIGTTOU}) Default(signo);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (program.find('/') != std::string::npos) {
    execve(program.c_str(), plan.argv.data(), plan.envp.data());
  } else {
    execvpe(program.c_str(), plan.argv.data(), plan.envp.data());
  }
  const int why = errno;
  [[maybe_unused]] ssize_t ignored = write(plan.report_fd, &why, sizeof why);
  _exit(127);
}

// A pipe whose ends are above the standard descriptors, so the child's dup2 cannot hit them.
bool ReportPipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (fds[i] > STDERR_FILENO) continue;
    const int moved = fcntl(fds[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fds[i]);
    fds[i] = moved;
  }
  return fds[0] >= 0 && fds[1] >= 0;
}

// `fd` moved above the standard descriptors (close-on-exec), so that the child's dup2 onto
// them cannot overwrite it before it is used.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                           const ChildOptions& options)
    : own_group_(options.own_group) {
  if (argv.empty() || argv[0].empty()) {
    status_.error = "no program to run";
    return;
  }
  ExecPlan plan = Plan(argv, env, options);
  int null_in = -1;
  int output[2] = {-1, -1};
  auto close_ours = [&] {
    for (int fd : {null_in, output[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  if (options.null_input) {
    null_in = AboveStandard(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (null_in < 0) {
      status_.error = std::string("cannot open /dev/null: ") + std::strerror(errno);
      return;
    }
    plan.in_fd = null_in;
    plan.terminal_fd = -1;
  }
  if (options.capture_output) {
    if (pipe2(output, O_CLOEXEC) != 0) {
      status_.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
      close_ours();
      return;
    }
    output[0] = AboveStandard(output[0]);
    output[1] = AboveStandard(output[1]);
    output_fd_ = output[0];
    plan.out_fd = plan.err_fd = output[1];
  }
  int report[2] = {-1, -1};
  if (!ReportPipe(report)) {
    status_.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    close_ours();
    return;
  }
  plan.report_fd = report[1];
  const pid_t pid = fork();
  if (pid < 0) {
    status_.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    close_ours();
    return;
  }
  if (pid == 0) ExecChild(plan, argv[0]);
  close(report[1]);
  close_ours();  // the child's copies are its own now
  if (own_group_) setpgid(pid, pid);  // also here: a signal sent at once must find the group
  terminal_fd_ = plan.terminal_fd;
  int why = 0;
  ssize_t n;
  do {
    n = read(report[0], &why, sizeof why);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  pid_ = pid;
  if (n == static_cast<ssize_t>(sizeof why)) {  // exec failed: the child exits at once
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    pid_ = -1;
    GiveTerminalBack();
    status_.error = "cannot run " + argv[0] + ": " + std::strerror(why);
    return;
  }
  status_.started = true;
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

ChildProcess::~ChildProcess() {
  if (Started() && !ended_) Stop();
  if (pidfd_ >= 0) close(pidfd_);
  if (output_fd_ >= 0) close(output_fd_);
}

void ChildProcess::Reaped(int raw) {
  ended_ = true;
  if (WIFEXITED(raw)) {
    status_.exit_code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status_.signal = WTERMSIG(raw);
  }
  GiveTerminalBack();
}

bool ChildProcess::Ended() {
  if (!Started() || ended_) return true;
  int raw = 0;
  const pid_t got = waitpid(pid_, &raw, WNOHANG);
  if (got == pid_) {
    Reaped(raw);
  } else if (got < 0 && errno == ECHILD) {
    ended_ = true;
    status_.error = "lost track of the program";
  }
  return ended_;
}

void ChildProcess::Signal(int signal_number) {
  if (!Started() || ended_) return;
  kill(own_group_ ? -pid_ : pid_, signal_number);
}

void ChildProcess::Stop(int first, std::chrono::milliseconds grace) {
  if (Ended()) return;
  Signal(first);
  for (auto left = grace; left.count() > 0 && !Ended();) {
    const int step = pidfd_ >= 0 ? static_cast<int>(left.count()) : kReapPollMs;
    pollfd p{pidfd_, POLLIN, 0};
    poll(&p, pidfd_ >= 0 ? 1 : 0, step);
    left -= std::chrono::milliseconds(step);
  }
  if (!Ended()) {
    Signal(SIGKILL);
    int raw = 0;
    pid_t got;
    while ((got = waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
    }
    if (got == pid_) Reaped(raw);
    ended_ = true;
  }
  // What it started itself (a transfer program under a wrapper) must not hold the line.
  if (own_group_) kill(-pid_, SIGKILL);
}

void ChildProcess::GiveTerminalBack() {
  if (terminal_fd_ < 0) return;
  sigset_t ttou, saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &saved);
  tcsetpgrp(terminal_fd_, getpgrp());
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  terminal_fd_ = -1;
}

namespace {

// Reads what `fd` holds now, without waiting; false once the writers have all gone.
bool DrainOutput(int fd, const std::function<void(std::string_view)>& on_output) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      if (on_output) on_output(std::string_view(buf, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

}  // namespace

ProcessStatus WaitForChild(ChildProcess& child, const ChildWatch& watch) {
  auto stop_signal = [&]() -> int {
    if (watch.signals == nullptr) return 0;
    if (watch.signals->terminate) return SIGTERM;
    if (watch.signals->hangup) return SIGHUP;
    return 0;
  };
  using Clock = std::chrono::steady_clock;
  const bool limited = watch.time_limit.count() > 0;
  const Clock::time_point deadline = Clock::now() + watch.time_limit;
  int output = watch.output_fd;
  if (output >= 0) fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
  int waited_ms = 0;
  while (!child.Ended()) {
    if (int signo = stop_signal(); signo != 0) {
      child.Stop(signo);
      break;
    }
    if (limited && Clock::now() >= deadline) {
      child.Stop();
      break;
    }
    pollfd fds[4];
    nfds_t count = 0;
    const int end = child.EndDescriptor();
    if (end >= 0) fds[count++] = {end, POLLIN, 0};
    const int wake = SignalWakeDescriptor();
    const nfds_t wake_at = count;
    if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
    const nfds_t line_at = count;
    if (watch.hangup_fd >= 0) fds[count++] = {watch.hangup_fd, POLLRDHUP, 0};
    const nfds_t output_at = count;
    if (output >= 0) fds[count++] = {output, POLLIN, 0};
    int timeout = end >= 0 ? -1 : kReapPollMs;
    if (watch.still_there) timeout = end >= 0 ? kStillThereEveryMs : kReapPollMs;
    if (limited) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      const int left_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
      timeout = timeout < 0 ? left_ms : std::min(timeout, left_ms);
    }
    const int rc = poll(fds, count, timeout);
    if (rc < 0 && errno != EINTR) break;
    if (rc < 0) continue;  // a signal: the flags are looked at above
    if (output >= 0 && fds[output_at].revents != 0 && !DrainOutput(output, watch.on_output)) {
      output = -1;  // every writer has closed it
    }
    if (wake >= 0 && (fds[wake_at].revents & POLLIN) != 0) {
      if (watch.signals == nullptr) {
        child.Stop(SIGTERM);
        break;
      }
      if (stop_signal() == 0) DrainSignalWake();  // a stale wake: nothing to pass on
    }
    if (watch.hangup_fd >= 0 && (fds[line_at].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
      child.Stop(SIGHUP);
      break;
    }
    waited_ms += rc == 0 ? timeout : 0;
    if (watch.still_there && waited_ms >= kStillThereEveryMs) {
      waited_ms = 0;
      if (!watch.still_there()) {
        child.Stop(SIGHUP);
        break;
      }
    }
  }
  // What the child wrote just before it ended.
  if (output >= 0) DrainOutput(output, watch.on_output);
  return child.Status();
}

}  // namespace paxly
