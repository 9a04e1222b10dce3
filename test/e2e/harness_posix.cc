/*
 * Runs one program under test in a scratch directory and plays the two people it talks to, a
 * caller on its line and a sysop on its console. Start builds the environment, opens the line and
 * the console, then forks and execs with the child's ends moved to descriptors 0 to 3. From there
 * Pump carries all traffic the other way: it reads the parent's ends into byte logs and two
 * emulated screens, and records the exit status. Typing goes through WriteAll, which calls Pump
 * while the program is slow to read. Nothing runs in the background, so output and exit are
 * noticed only while a method pumps or reaps.
 */
#include "test/e2e/harness.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace paxly::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads are taken in slices of this size; a program can write far more, it just takes
// several reads.
constexpr size_t kReadSlice = 65536;
// Without a pidfd the harness cannot sleep in poll() until the program ends, so it looks at
// the program this often while nothing else arrives.
constexpr int kReapCheckMs = 20;
// Descriptors above this are not closed in a child; the test process never has so many open.
constexpr int kMaxInheritedFd = 1024;

// Reads errno when called, so it has to come right after the call that failed.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The flag belongs to the open file description, so each process holding a duplicate of this
// descriptor sees the change. RunOnCallerLine has to work around that.
void SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Takes the member by reference and leaves -1 in it, so closing twice does nothing and later
// checks for a negative value see it as absent.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Searches the directories of PATH in order and returns the first executable match, or an empty
// string. An empty entry means the current directory: with PATH "/opt::/usr/bin" the name "x" is
// tried as /opt/x, ./x and /usr/bin/x.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// The library that the faketime program preloads, found beside the program's prefix
// (/usr/bin/faketime -> /usr/lib/<arch>/faketime/libfaketime.so.1). The harness sets the
// preload itself instead of running the program through faketime, because faketime forks
// and waits: signals and the exit status would belong to faketime, not to the program.
std::string FindFaketimeLibrary(const std::string& faketime_program) {
  // Two steps up from the program: /usr/bin/faketime gives /usr/bin, then /usr.
  std::filesystem::path prefix =
      std::filesystem::path(faketime_program).parent_path().parent_path();
  std::vector<std::filesystem::path> dirs = {prefix / "lib", prefix / "lib64"};
  // With an error code the iterator does not throw for a missing lib directory; it equals the end
  // iterator and the loop is skipped.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(prefix / "lib", ec)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  // The plain lib and lib64 come first in the list, then the subdirectories of lib, among them the
  // one named after the architecture.
  for (const auto& dir : dirs) {
    std::filesystem::path lib = dir / "faketime" / "libfaketime.so.1";
    if (std::filesystem::exists(lib, ec)) return lib.string();
  }
  return {};
}

// LC_ALL and LC_CTYPE are dropped because they take precedence over LANG, which BuildEnvironment
// sets to C.UTF-8. The two starts_with tests drop whole families of names, such as FAKETIME and
// whatever begins with it.
bool DroppedFromEnvironment(std::string_view name) {
  return name.starts_with("PAXLY_") || name.starts_with("FAKETIME") || name == "TERM" ||
         name == "LINES" || name == "COLUMNS" || name == "LC_ALL" || name == "LC_CTYPE" ||
         name == "LD_PRELOAD";
}


// The environment: the test's own, less what would change the program's line, terminal or
// clock, plus what this run asks for.
testing::AssertionResult BuildEnvironment(const DoorOptions& options,
                                          std::map<std::string, std::string>& env) {
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    // Splits at the first equals sign, so "A=b=c" becomes name A with value "b=c". An entry
    // without one is skipped.
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos || DroppedFromEnvironment(entry.substr(0, eq))) continue;
    env[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
  }
  env["LANG"] = "C.UTF-8";
  // TERM describes the pseudo-terminal on the program's own descriptors. When the caller occupies
  // stdin and stdout there is no such console, and TERM stays unset here; OpenConsole sets it for
  // a named console.
  if (options.console == SysopConsole::kPty && options.line != CallerLine::kStdio &&
      options.line != CallerLine::kStdioPty) {
    env["TERM"] = options.term;
  }
  if (!options.faketime.empty()) {
    std::string faketime = FindOnPath("faketime");
    if (faketime.empty()) {
      return testing::AssertionFailure() << "faketime is not on PATH (Debian package faketime)";
    }
    std::string lib = FindFaketimeLibrary(faketime);
    if (lib.empty()) {
      return testing::AssertionFailure() << "libfaketime.so.1 not found beside " << faketime;
    }
    env["LD_PRELOAD"] = lib;
    env["FAKETIME"] = options.faketime;
    // A program built with AddressSanitizer refuses to start when another library is
    // preloaded before its runtime; libfaketime does not disturb it.
    std::string& asan = env["ASAN_OPTIONS"];
    // Appends to options inherited from the test's environment instead of replacing them:
    // "detect_leaks=0" becomes "detect_leaks=0:verify_asan_link_order=0".
    asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  }

  return testing::AssertionSuccess();
}

// In the forked child, until exec: only async-signal-safe calls. `sources` become
// descriptors 0, 1, 2 and 3 (-1: not handed down); `ctty` becomes the controlling terminal of
// a new session; an exec failure is reported as errno through `status_fd`.
[[noreturn]] void ExecChild(std::array<int, 4> sources, int ctty, int status_fd,
                            const char* dir, char* const* argv, char* const* envp) {
  // A blocked signal mask and ignored signals both survive exec. Without this reset the program
  // could start deaf to the SIGHUP or SIGTERM that a test sends it.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGCHLD, SIGQUIT}) signal(sig, SIG_DFL);
  // TIOCSCTTY works only for a session leader without a controlling terminal, so the new session
  // has to come first. It also detaches the program from the terminal the tests run on.
  setsid();
  if (ctty >= 0) ioctl(ctty, TIOCSCTTY, 0);
  // Lift every source above the target numbers first, so that no dup2 overwrites a
  // descriptor still to be moved.
  std::array<int, 4> high;
  // Example: with sources {5, 5, 7, 0}, moving 5 to descriptor 0 directly would destroy the source
  // meant for 3. The copies start at 64, so none of them sits on a target.
  for (size_t i = 0; i < sources.size(); ++i) {
    high[i] = sources[i] >= 0 ? fcntl(sources[i], F_DUPFD_CLOEXEC, 64) : -1;
  }
  // dup2 clears close-on-exec on the new descriptor, which is why 0 to 3 stay open in the program
  // although their sources were opened with that flag.
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] >= 0) dup2(high[i], static_cast<int>(i));
  }
  // Descriptor 3 is spared only when a line was handed down. The status pipe has to stay open
  // until exec, whose close-on-exec then tells the parent that the start succeeded.
  for (int fd = high[3] >= 0 ? 4 : 3; fd < kMaxInheritedFd; ++fd) {
    if (fd != status_fd) close(fd);
  }
  // execve returns only on failure, so the lines below are reached when either the directory
  // change or the exec failed, with errno from that call.
  if (chdir(dir) == 0) execve(argv[0], argv, envp);
  int err = errno;
  ssize_t ignored = write(status_fd, &err, sizeof err);
  (void)ignored;
  // _exit skips the atexit handlers and stdio buffers copied from the test process, which would
  // otherwise run or be flushed a second time.
  _exit(127);
}

}  // namespace

// Gives "exit code 3" for a normal end, or the signal's number and name, as in "killed by signal 9
// (Killed)".
std::string ExitStatus::Describe() const {
  if (exited) return "exit code " + std::to_string(code);
  return std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) +
         ")";
}

// Makes the scratch directory that serves as the program's working directory. If that fails, the
// test is marked as failed and dir_ stays empty, which makes Start refuse to run.
DoorProcess::DoorProcess() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/paxly-e2e-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with its
  // terminating null.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << ErrnoText("mkdtemp");
    return;
  }
  dir_ = buf.data();
}

// A program still running is killed and waited for before the directory goes, so it leaves no
// zombie and cannot write into a directory being removed.
DoorProcess::~DoorProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  CloseFd(pidfd_);
  CloseFd(caller_fd_);
  CloseFd(pty_slave_keep_);
  CloseFd(console_slave_keep_);
  CloseFd(listen_fd_);
  CloseFd(console_fd_);
  CloseFd(stderr_fd_);
  CloseFd(stdout_fd_);
  if (dir_.empty()) return;
  if (testing::Test::HasFailure()) {
    std::cerr << "[ harness ] door directory kept for a look: " << dir_.string() << "\n";
  } else {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// Descriptors prepared for the child, each moved to its number there.
struct DoorProcess::Fds {
  int in = -1, out = -1, err = -1, line = -1;  // -1: not handed down
  int ctty = -1;                               // the terminal to make the controlling one
  std::vector<int> close_in_parent;
};

// Creates the caller's line in the chosen form. The parent's end goes to caller_fd_ (or listen_fd_
// until the program connects), the child's end to `fds`, and PAXLY_LINE tells the program where to
// look. For kNone nothing is opened and the variable stays unset.
testing::AssertionResult DoorProcess::OpenCallerLine(Fds& fds,
                                                     std::map<std::string, std::string>& env) {
  const DoorOptions& options = options_;
  int pair[2];
  switch (options.line) {
    case CallerLine::kSocketPair:
    case CallerLine::kSocketPairTelnet:
    case CallerLine::kStdio:
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return testing::AssertionFailure() << ErrnoText("socketpair");
      }
      // Close-on-exec is set on both ends; the child gets its end only through the dup2 in
      // ExecChild.
      caller_fd_ = pair[0];
      fds.close_in_parent.push_back(pair[1]);
      if (options.line == CallerLine::kStdio) {
        fds.in = fds.out = pair[1];
        env["PAXLY_LINE"] = "stdio";
      } else {
        fds.line = pair[1];
        env["PAXLY_LINE"] =
            options.line == CallerLine::kSocketPairTelnet ? "fd:3,telnet" : "fd:3";
      }
      break;
    case CallerLine::kTcp: {
      // The port is left at 0, so the kernel picks a free one and getsockname reads it back for
      // PAXLY_LINE. There is no caller_fd_ yet: Pump accepts the connection when the program makes
      // it.
      listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof addr;
      if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
          listen(listen_fd_, 1) != 0 ||
          getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return testing::AssertionFailure() << ErrnoText("listening socket");
      }
      env["PAXLY_LINE"] = "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
      break;
    }
    case CallerLine::kPtySerial: {
      int master, slave;
      if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return testing::AssertionFailure() << ErrnoText("openpty for the serial line");
      }
      // A new pseudo-terminal starts cooked, with echo and newline translation. Raw mode lets
      // bytes pass unchanged in both directions, as on a serial line.
      termios raw;
      tcgetattr(slave, &raw);
      cfmakeraw(&raw);
      tcsetattr(slave, TCSANOW, &raw);
      fcntl(master, F_SETFD, FD_CLOEXEC);
      fcntl(slave, F_SETFD, FD_CLOEXEC);
      caller_fd_ = master;
      // The program opens the slave by name, perhaps much later. While no one holds the slave,
      // reading the master fails with EIO, which Pump would take for the end of the line; this
      // extra descriptor prevents that.
      pty_slave_keep_ = slave;
      env["PAXLY_LINE"] = ttyname(slave);
      break;
    }
    case CallerLine::kStdioPty: {
      winsize size{};
      size.ws_row = Terminal::kRows;
      size.ws_col = Terminal::kCols;
      int master, slave;
      if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        return testing::AssertionFailure() << ErrnoText("openpty for the caller");
      }
      fcntl(master, F_SETFD, FD_CLOEXEC);
      fcntl(slave, F_SETFD, FD_CLOEXEC);
      caller_fd_ = master;
      // One slave serves as stdin, stdout, descriptor 3 and controlling terminal, so closing the
      // master hangs up the program's session. It is left in its default cooked mode, unlike the
      // serial line.
      fds.in = fds.out = fds.ctty = fds.line = slave;
      if (options.stderr_on_caller_line) fds.err = slave;
      fds.close_in_parent.push_back(slave);
      env["PAXLY_LINE"] = "stdio";
      break;
    }
    case CallerLine::kNone:
      break;
  }
  return testing::AssertionSuccess();
}

// Fills whatever the caller's line left open in `fds`, so it has to run after OpenCallerLine. A
// console on the program's own descriptors is possible only when the caller does not already use
// stdin and stdout; in that case a request for kPty falls back to the branch without one.
testing::AssertionResult DoorProcess::OpenConsole(Fds& fds,
                                                 std::map<std::string, std::string>& env) {
  const DoorOptions& options = options_;
  bool caller_on_stdio = options.line == CallerLine::kStdio || options.line == CallerLine::kStdioPty;
  bool with_pty = options.console == SysopConsole::kPty && !caller_on_stdio;
  int pipe_fds[2];
  // This console is reached by name through PAXLY_CONSOLE and is not handed down as a descriptor.
  // The slave is kept open so that the master does not report an end before the program opens it.
  if (options.console == SysopConsole::kNamedPty) {
    winsize size{};
    size.ws_row = Terminal::kRows;
    size.ws_col = Terminal::kCols;
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      return testing::AssertionFailure() << ErrnoText("openpty for the named console");
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    console_fd_ = master;
    console_slave_keep_ = slave;
    env["PAXLY_CONSOLE"] = ttyname(slave);
    env["TERM"] = options.term;
  }
  if (with_pty) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.console_rows);
    size.ws_col = static_cast<unsigned short>(options.console_columns);
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      return testing::AssertionFailure() << ErrnoText("openpty for the console");
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    console_fd_ = master;
    fds.ctty = slave;
    fds.in = fds.out = fds.err = slave;
    fds.close_in_parent.push_back(slave);
  } else {
    // With no one to type on stdin, /dev/null gives an immediate end of file and keeps the program
    // off the test's own input.
    if (fds.in < 0) {
      fds.in = open("/dev/null", O_RDONLY | O_CLOEXEC);
      fds.close_in_parent.push_back(fds.in);
    }
    if (fds.out < 0) {
      if (pipe2(pipe_fds, O_CLOEXEC) != 0) return testing::AssertionFailure() << "pipe";
      stdout_fd_ = pipe_fds[0];
      fds.out = pipe_fds[1];
      fds.close_in_parent.push_back(pipe_fds[1]);
    }
  }
  const bool err_on_line = options.stderr_on_caller_line && options.line == CallerLine::kStdioPty;
  // On a console pseudo-terminal, stderr shows on the sysop's screen unless capture_stderr asks
  // for the pipe. Without one it is always piped, except when it was put on the caller's line.
  if (!err_on_line && (!with_pty || options.capture_stderr)) {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return testing::AssertionFailure() << "pipe";
    stderr_fd_ = pipe_fds[0];
    fds.err = pipe_fds[1];
    fds.close_in_parent.push_back(pipe_fds[1]);
  }
  return testing::AssertionSuccess();
}

// Can be called again once the previous program's end has been recorded: EndOfVisit then clears
// the old state while the directory and its files remain for the next run. A call while status_ is
// still empty is refused.
testing::AssertionResult DoorProcess::Start(const DoorOptions& options) {
  if (pid_ > 0 && !status_) return testing::AssertionFailure() << "Start called twice";
  if (pid_ > 0) EndOfVisit();
  if (dir_.empty()) return testing::AssertionFailure() << "no door directory";
  options_ = options;
  if (access(options.program.c_str(), X_OK) != 0) {
    return testing::AssertionFailure() << "cannot run " << options.program << ": "
                                       << std::strerror(errno);
  }

  std::map<std::string, std::string> env;
  if (auto built = BuildEnvironment(options, env); !built) return built;

  Fds fds;
  if (auto opened = OpenCallerLine(fds, env); !opened) return opened;
  if (auto opened = OpenConsole(fds, env); !opened) return opened;

  std::vector<std::string> argv_text = {options.program.string()};
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  // Applied last, so a test's own values win over everything set above.
  for (const auto& [name, value] : options.env) {
    if (value.empty()) {
      env.erase(name);  // set above (PAXLY_LINE for one) but not wanted by this test
    } else {
      env[name] = value;
    }
  }
  std::vector<std::string> env_text;
  for (const auto& [name, value] : env) env_text.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  // The pointers are taken only after both string vectors are complete, since a growing vector
  // moves its strings. All this happens before fork because the child must not allocate memory.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The pipe reports the outcome of exec. If it succeeds, close-on-exec shuts the child's end and
  // the parent reads 0 bytes; if it fails, the parent reads one int holding errno.
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) return testing::AssertionFailure() << "pipe";
  std::string dir = dir_.string();

  pid_ = fork();
  if (pid_ < 0) return testing::AssertionFailure() << ErrnoText("fork");
  if (pid_ == 0) {
    ExecChild({fds.in, fds.out, fds.err, fds.line}, fds.ctty, status_pipe[1], dir.c_str(),
              argv.data(), envp.data());
  }

  // The parent's copy of the write end has to be closed before the read, or the end of file would
  // never come. Closing the child's line ends also lets the parent see when the program closes its
  // own.
  close(status_pipe[1]);
  for (int fd : fds.close_in_parent) close(fd);
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(status_pipe[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  close(status_pipe[0]);
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    // The child is already on its way to _exit, so this wait is short. It sets status_, which
    // allows another Start.
    Reap(true);
    return testing::AssertionFailure() << "could not start " << options.program << ": "
                                       << std::strerror(child_errno);
  }
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  // Pump reads each source until EAGAIN, so a blocking descriptor would hang it. The child's ends
  // of the pipes and sockets are separate descriptions and stay blocking.
  for (int fd : {caller_fd_, listen_fd_, console_fd_, stderr_fd_, stdout_fd_}) {
    if (fd >= 0) SetNonBlocking(fd);
  }
  return testing::AssertionSuccess();
}

// Returns everything except the directory to the state before the first Start, so no output,
// status or descriptor of one run shows up in the next.
void DoorProcess::EndOfVisit() {
  for (int* fd : {&pidfd_, &caller_fd_, &pty_slave_keep_, &console_slave_keep_, &listen_fd_,
                  &console_fd_, &stderr_fd_, &stdout_fd_}) {
    CloseFd(*fd);
  }
  pid_ = -1;
  status_.reset();
  caller_eof_ = false;
  caller_lent_ = false;
  // Both screens reset (RIS) and blank, as a new caller and a new console would find them.
  caller_screen_.Feed("\x1b" "c");
  // The literal is split because a hex escape takes as many hex digits as follow: "\x1bc" would be
  // read as one number, not ESC and the letter c.
  sysop_screen_.Feed("\x1b" "c");
  // Throws away replies that the screens still hold, so they are not sent to the next program.
  caller_screen_.TakeOutput();
  sysop_screen_.TakeOutput();
  caller_bytes_.clear();
  console_bytes_.clear();
  stderr_text_.clear();
  stdout_text_.clear();
}

// Collects the exit status at most once; when status_ is set, further calls return at once.
// Without `block`, waitpid gives 0 for a program still running and nothing changes.
void DoorProcess::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int st = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  ExitStatus s;
  s.exited = WIFEXITED(st);
  s.code = s.exited ? WEXITSTATUS(st) : 0;
  s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  status_ = s;
  CloseFd(pidfd_);
}

bool DoorProcess::Running() {
  Reap(false);
  return pid_ > 0 && !status_;
}

// Waits up to `wait` for something to arrive, then drains every source that is ready. Each source
// keeps a pointer to its member descriptor, so a close made here or in a nested call is seen
// through the member. Replies from the screens go out through WriteAll, which may call Pump again.
void DoorProcess::Pump(Millis wait) {
  struct Source {
    int* fd;
    std::string* sink;
  };
  std::vector<pollfd> polls;
  std::vector<Source> sources;
  auto add = [&](int* fd, std::string* sink) {
    if (*fd < 0) return;
    polls.push_back(pollfd{*fd, POLLIN, 0});
    sources.push_back(Source{fd, sink});
  };
  // After its end of file the caller's line would report ready on every poll, and while it is lent
  // its bytes belong to the helper program.
  if (!caller_eof_ && !caller_lent_) add(&caller_fd_, &caller_bytes_);
  add(&console_fd_, &console_bytes_);
  add(&stderr_fd_, &stderr_text_);
  add(&stdout_fd_, &stdout_text_);
  add(&listen_fd_, nullptr);
  add(&pidfd_, nullptr);
  bool running = pid_ > 0 && !status_;
  int timeout = static_cast<int>(wait.count());
  // With no pidfd to wake poll, a wait of 500 ms is cut to 20 ms so that the program's end is
  // noticed soon. Callers can therefore get control back well before `wait` has passed.
  if (running && pidfd_ < 0) timeout = std::min(timeout, kReapCheckMs);
  if (polls.empty()) return;
  int ready = poll(polls.data(), polls.size(), timeout);
  if (ready < 0) return;
  for (size_t i = 0; i < polls.size(); ++i) {
    if (polls[i].revents == 0) continue;
    int& fd = *sources[i].fd;
    if (&fd == &pidfd_) continue;  // reaped below, after the data has been read
    if (&fd == &listen_fd_) {
      // One caller is enough, so the listener is closed after the first connection. The new line
      // is not in this round's poll list; its data is read by the next call.
      int conn = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (conn >= 0) {
        caller_fd_ = conn;
        CloseFd(listen_fd_);
      }
      continue;
    }
    std::string* sink = sources[i].sink;
    char buf[kReadSlice];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        std::string_view got(buf, static_cast<size_t>(n));
        sink->append(got);
        if (sink == &caller_bytes_) {
          // The caller's bytes are decoded as code page 437, while the console's go through the
          // plain Feed below. The raw bytes are logged in both cases.
          caller_screen_.FeedCp437(got);
          AnswerQueries();
        } else if (sink == &console_bytes_) {
          sysop_screen_.Feed(got);
          // A query from the program, such as ESC [6n for the cursor position, leaves a reply in
          // the emulated terminal. It is sent back at once, because the program may be waiting for
          // it.
          std::string answer = sysop_screen_.TakeOutput();
          if (!answer.empty()) WriteAll(console_fd_, answer, "the sysop's terminal");
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      // End of file, or EIO once no one holds the other side of a pseudo-terminal.
      if (&fd == &caller_fd_) {
        // The caller's descriptor stays open and is only left out of later polls; the other
        // sources are closed and become -1.
        caller_eof_ = true;
      } else {
        CloseFd(fd);
      }
      break;
    }
  }
  Reap(false);
}

void DoorProcess::AnswerQueries() {
  // The reply is taken out even when it will not be sent, as for a caller whose terminal ignores
  // queries, so old replies do not pile up.
  std::string answer = caller_screen_.TakeOutput();
  if (options_.caller_answers_queries && !answer.empty() && caller_fd_ >= 0) {
    WriteAll(caller_fd_, answer, "the caller's line");
  }
}

// Sends all of `bytes` or gives up with a recorded failure once kDefaultWait has passed and the
// line is still full. The descriptor comes by reference because the nested Pump can close it,
// which the check at the top of the loop then catches.
void DoorProcess::WriteAll(int& fd, std::string_view bytes, const char* what) {
  Clock::time_point deadline = Clock::now() + kDefaultWait;
  while (!bytes.empty()) {
    if (fd < 0) {
      ADD_FAILURE() << "cannot type to " << what << ": it is closed";
      return;
    }
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error, where a plain write would raise
    // SIGPIPE and could end the test process. Pseudo-terminals are not sockets and take the write
    // on the next line.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (Clock::now() > deadline) {
        ADD_FAILURE() << "the program took no more input on " << what << " for "
                      << kDefaultWait.count() << " ms";
        return;
      }
      // Keep reading the program's output meanwhile, so that neither side blocks the other.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
      Pump(Millis{0});
      continue;
    }
    // The program has gone or closed its side; only a running program is a surprise.
    if (Running()) ADD_FAILURE() << "typing to " << what << ": " << std::strerror(errno);
    return;
  }
}

void DoorProcess::TypeCaller(std::string_view bytes) {
  WriteAll(caller_fd_, bytes, "the caller's line");
}

void DoorProcess::TypeLocal(std::string_view bytes) {
  WriteAll(console_fd_, bytes, "the sysop's terminal");
}

// The emulated terminal turns the key into the bytes that it would send, which are then typed like
// any other input.
void DoorProcess::PressKey(Key key) {
  sysop_screen_.PressKey(key);
  TypeLocal(sysop_screen_.TakeOutput());
}

void DoorProcess::PressAlt(char letter) {
  sysop_screen_.PressAlt(letter);
  TypeLocal(sysop_screen_.TakeOutput());
}

// On a serial line the kept slave is asked, otherwise the caller's own descriptor; on Linux a
// pseudo-terminal master reports the slave's modes. For a socket tcgetattr fails and the answer is
// false.
bool DoorProcess::CallerLineCooked() const {
  int fd = pty_slave_keep_ >= 0 ? pty_slave_keep_ : caller_fd_;
  termios modes;
  if (fd < 0 || tcgetattr(fd, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

void DoorProcess::DropCarrier() {
  Pump(Millis{0});  // keep what was already sent to the caller
  // shutdown ends the connection for every holder of the socket, even if a duplicate is open
  // elsewhere. A pseudo-terminal hangs up when its master is closed, which the next line does.
  if (caller_fd_ >= 0 && options_.line != CallerLine::kPtySerial) shutdown(caller_fd_, SHUT_RDWR);
  CloseFd(caller_fd_);
  CloseFd(pty_slave_keep_);
  caller_eof_ = true;
}

// Runs a second program on the caller's end of the line, with the line as its stdin and stdout,
// while the program under test keeps running. Returns its exit status, or nothing if it could not
// be started or ran past `wait`.
std::optional<ExitStatus> DoorProcess::RunOnCallerLine(const std::vector<std::string>& argv,
                                                        const std::filesystem::path& directory,
                                                        Millis wait) {
  if (caller_fd_ < 0 || argv.empty()) {
    ADD_FAILURE() << "no caller's line to lend";
    return std::nullopt;
  }
  Pump(Millis{0});  // what came before belongs to the caller's screen
  std::vector<std::string> args = argv;
  // A name containing a slash is used as it stands. The child changes directory before execv, so a
  // relative one is resolved against `directory`.
  std::string program = args[0].find('/') == std::string::npos ? FindOnPath(args[0]) : args[0];
  if (program.empty()) {
    ADD_FAILURE() << args[0] << " is not on PATH";
    return std::nullopt;
  }
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::string dir = directory.string();
  // The descriptor's non-blocking mode is shared with the child, which expects a blocking
  // stream; it is put back when the child is done.
  int flags = fcntl(caller_fd_, F_GETFL);
  fcntl(caller_fd_, F_SETFL, flags & ~O_NONBLOCK);
  caller_lent_ = true;
  pid_t helper = fork();
  if (helper == 0) {
    for (int sig : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGCHLD}) signal(sig, SIG_DFL);
    // The copy at 64 or above survives the two dup2 calls even if the line itself were descriptor
    // 0 or 1. The loop then closes it along with everything else from 3 up, and stderr stays that
    // of the test.
    int line = fcntl(caller_fd_, F_DUPFD, 64);
    dup2(line, 0);
    dup2(line, 1);
    for (int fd = 3; fd < kMaxInheritedFd; ++fd) close(fd);
    if (chdir(dir.c_str()) == 0) execv(program.c_str(), cargv.data());
    _exit(127);
  }
  std::optional<ExitStatus> result;
  Clock::time_point deadline = Clock::now() + wait;
  // If fork failed, helper is -1, the loop is skipped and the empty result is returned.
  while (helper > 0) {
    int st = 0;
    if (waitpid(helper, &st, WNOHANG) == helper) {
      ExitStatus s;
      s.exited = WIFEXITED(st);
      s.code = s.exited ? WEXITSTATUS(st) : 0;
      s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
      result = s;
      break;
    }
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << args[0] << " did not end within " << wait.count() << " ms\n" << Report();
      // SIGKILL cannot be ignored, so the wait that follows ends and leaves no zombie. The result
      // stays empty.
      kill(helper, SIGKILL);
      waitpid(helper, &st, 0);
      break;
    }
    // Meanwhile the program's console, stderr and stdout are still read, so it does not stall on a
    // full pipe while the helper waits for it.
    Pump(Millis{kReapCheckMs});
  }
  caller_lent_ = false;
  fcntl(caller_fd_, F_SETFL, flags);
  return result;
}

// Does nothing once the status has been collected, because the kernel may then give the same
// process number to an unrelated process.
void DoorProcess::SendSignal(int signal_number) {
  if (pid_ > 0 && !status_) kill(pid_, signal_number);
}

void DoorProcess::SendHangup() { SendSignal(SIGHUP); }
void DoorProcess::SendTerminate() { SendSignal(SIGTERM); }

}  // namespace paxly::e2e
