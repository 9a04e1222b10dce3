/*
 * Starts a program between a caller's socket and a console pseudo-terminal, then drives it from a
 * single thread. Start builds both lines and forks; after that Pump is the one place that reads
 * them, and Settle, the WaitFor calls and WaitExit are loops around it. Caller bytes pile up in
 * one growing string, which offsets from CallerBytes() index and Screen() feeds to the emulator on
 * demand, while console bytes are only counted. Reap records the exit status once, and a
 * descriptor of -1 marks a side that is closed. ReplaySeconds uses the same socket pairs without
 * any program.
 */
#include "bench/bench_visit.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/tcp.h>  // the tcp_info of the running kernel, with tcpi_data_segs_out
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace paxly::bench {
namespace {

// Big enough that one read usually takes all the door has written.
constexpr std::size_t kReadSize = 65536;

// Reads errno as it stands at the call, so it has to come right after the failing call.
std::runtime_error Errno(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Resetting to -1 makes a second call harmless and lets poll() skip the entry, since it ignores
// negative descriptors.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool Scrubbed(const std::string& name) {
  return name.starts_with("PAXLY_") || name.starts_with("LC_") || name.starts_with("FAKETIME") ||
         name == "TERM" || name == "LINES" || name == "COLUMNS" || name == "WCNODEID";
}

// Layers the environment: inherited entries that survive Scrubbed, then the two defaults, then
// options.env, so a later layer wins. Dropped names such as WCNODEID reach the program only
// through options.env.
std::vector<std::string> Environment(const VisitOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Splits at the first '=' only: "A=b=c" gives the name A and the value "b=c".
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || Scrubbed(entry.substr(0, eq))) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["TERM"] = "xterm-256color";
  env["PAXLY_LINE"] = "fd:3";
  for (const auto& [name, value] : options.env) env[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// Both ends of a connected pair: [0] for the program, [1] for us.
void ConnectedPair(LineKind kind, int fds[2]) {
  if (kind == LineKind::kSocketPair) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw Errno("socketpair");
    return;
  }
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) throw Errno("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The port stays 0, so the kernel picks a free one; getsockname then reads it back into addr for
  // the connect below.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(listener);
    throw Errno("listen on 127.0.0.1");
  }
  fds[1] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // One thread can do both ends: the connect completes against the listen backlog, before accept4
  // is called.
  if (fds[1] < 0 || connect(fds[1], reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(listener);
    throw Errno("connect to 127.0.0.1");
  }
  fds[0] = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (fds[0] < 0) throw Errno("accept");
}

// A write may take only part of the bytes, so the rest is offered again until nothing is left; an
// interrupted write is simply retried.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Errno("write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Visit::Visit(std::filesystem::path door_dir) : dir_(std::move(door_dir)) {}

Visit::~Visit() {
  Kill();
  CloseFd(caller_fd_);
  CloseFd(console_fd_);
  CloseFd(door_end_);
}

// Our copy refers to the same socket as the program's descriptor 3, so the counters and the option
// are the program's own. Without that copy door_end_ is -1 and the first getsockopt throws.
DoorSocketInfo Visit::DoorSocket() const {
  DoorSocketInfo info;
  tcp_info tcp{};
  socklen_t length = sizeof tcp;
  if (getsockopt(door_end_, IPPROTO_TCP, TCP_INFO, &tcp, &length) != 0) throw Errno("TCP_INFO");
  info.data_segments_out = tcp.tcpi_data_segs_out;
  int on = 0;
  length = sizeof on;
  if (getsockopt(door_end_, IPPROTO_TCP, TCP_NODELAY, &on, &length) != 0) {
    throw Errno("TCP_NODELAY");
  }
  info.nodelay = on != 0;
  return info;
}

void Visit::Start(const VisitOptions& options) {
  int line[2];
  ConnectedPair(options.line, line);
  if (options.tcp_nodelay >= 0 && options.line == LineKind::kTcpLoopback) {
    const int on = options.tcp_nodelay;
    if (setsockopt(line[0], IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
      throw Errno("TCP_NODELAY");
    }
  }
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = e2e::Terminal::kRows;
  size.ws_col = e2e::Terminal::kCols;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw Errno("openpty");
  fcntl(master, F_SETFD, FD_CLOEXEC);

  // The wrapper comes first, so argv[0] and pid_ are the wrapper's when there is one, and the
  // program is then its argument.
  std::vector<std::string> argv_text = options.wrapper;
  argv_text.push_back(options.program.string());
  argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_text's strings, which must not change from here until the exec.
  // The same holds for env_text.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = Environment(options);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw Errno("fork");
  if (pid_ == 0) {
    // TIOCSCTTY needs a session leader without a controlling terminal, hence setsid first.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (line[0] == 3) {
      fcntl(3, F_SETFD, 0);  // dup2 onto itself would leave close-on-exec set
    } else {
      dup2(line[0], 3);  // the copy is not closed on exec
    }
    // Drops what the child inherited beyond descriptor 3, including the original slave descriptor,
    // which is not marked close-on-exec.
    for (int fd = 4; fd < 1024; ++fd) close(fd);
    // A failure in the child shows up as an exit code from WaitExit: 126 for the directory, 127
    // for the exec.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held the slave open, the master would never report that the program's side is
  // gone.
  close(slave);
  if (options.tcp_nodelay >= 0) {
    // As long as this copy is open, the caller's end sees no end of file when the program exits;
    // WaitExit then learns of the end from Reap(false).
    door_end_ = line[0];  // kept (close-on-exec) to look at the socket's counters
  } else {
    close(line[0]);
  }
  caller_fd_ = line[1];
  console_fd_ = master;
}

Clock::time_point Visit::Send(std::string_view bytes) {
  const Clock::time_point at = Clock::now();
  WriteAll(caller_fd_, bytes);
  return at;
}

// Does at most one read per side, each up to kReadSize, so a longer burst takes several calls.
// False can also mean a timeout, console output alone, or a closed line.
bool Visit::Pump(Millis wait) {
  pollfd fds[2] = {{caller_fd_, POLLIN, 0}, {console_fd_, POLLIN, 0}};
  const int ready = poll(fds, 2, static_cast<int>(wait.count()));
  if (ready <= 0) {
    Reap(false);
    return false;
  }
  bool got = false;
  // Shared by both reads below and by every Visit; the caller's bytes are copied out before the
  // console read overwrites them.
  static char buf[kReadSize];
  if (caller_fd_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(caller_fd_, buf, sizeof buf);
    const Clock::time_point at = Clock::now();
    if (n > 0) {
      caller_bytes_.append(buf, static_cast<std::size_t>(n));
      chunks_.push_back({at, std::string(buf, static_cast<std::size_t>(n))});
      got = true;
    } else {
      CloseFd(caller_fd_);  // the program let go of the line
    }
  }
  if (console_fd_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    const ssize_t n = read(console_fd_, buf, sizeof buf);
    if (n > 0) {
      console_count_ += static_cast<std::uint64_t>(n);
    } else {
      CloseFd(console_fd_);  // EIO: the program and its children are gone
    }
  }
  if (caller_fd_ < 0 && console_fd_ < 0) Reap(true);
  return got;
}

// Only caller bytes restart the quiet span, but console output can lengthen the wait, as each Pump
// may poll for the full `quiet`. With 250 ms, caller bytes at 300 ms and console output at 400 ms,
// it returns at about 650 ms. A closed line counts as quiet.
void Visit::Settle(Millis quiet, Millis deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  Clock::time_point last = Clock::now();
  while (Clock::now() - last < quiet) {
    if (Clock::now() > end) throw std::runtime_error("the caller's line never fell quiet");
    if (Pump(quiet)) last = Clock::now();
    if (caller_fd_ < 0) return;
  }
}

void Visit::WaitForBytes(std::string_view bytes, std::size_t from, Millis deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  // Searches the whole string from `from` each time, so text split across two reads is still
  // found, and bytes that came before the line closed still count.
  while (caller_bytes_.find(bytes, from) == std::string::npos) {
    if (Clock::now() > end || caller_fd_ < 0) {
      throw std::runtime_error("waited in vain for \"" + std::string(bytes) + "\"\n" +
                               Screen().Dump());
    }
    Pump(Millis{100});
  }
}

void Visit::WaitForText(std::string_view text, Millis deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  while (!Screen().Contains(text)) {
    if (Clock::now() > end || caller_fd_ < 0) {
      throw std::runtime_error("waited in vain for the text \"" + std::string(text) + "\"\n" +
                               Screen().Dump());
    }
    Pump(Millis{100});
  }
}

const e2e::Terminal& Visit::Screen() {
  // Feeds just the new part: with 500 bytes received and 300 already fed, the emulator gets the
  // last 200.
  if (fed_ < caller_bytes_.size()) {
    screen_.FeedCp437(std::string_view(caller_bytes_).substr(fed_));
    fed_ = caller_bytes_.size();
  }
  return screen_;
}

// Keeps pumping while it waits, so that the program cannot block on a full line or console before
// it exits. When the deadline passes the program is left running.
std::optional<int> Visit::WaitExit(Millis deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  while (!status_ && Clock::now() < end) {
    if (caller_fd_ < 0 && console_fd_ < 0) {
      Reap(true);
      break;
    }
    Pump(Millis{50});
    Reap(false);
  }
  return status_;
}

// Does nothing once status_ is set, as a process can be waited for only once. A signal death is
// stored as a negative number, so SIGKILL gives -9. The usage also covers descendants the process
// itself waited for, such as a program behind a wrapper.
void Visit::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, block ? 0 : WNOHANG, &usage) != pid_) return;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  cpu_seconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Visit::Kill() {
  // After the process has been reaped its pid may belong to another one, so no signal is sent
  // then.
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw Errno("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<double> ReplaySeconds(const std::vector<std::string>& writes, LineKind kind,
                                  int repeats) {
  int fds[2];
  ConnectedPair(kind, fds);
  // Only the writing end is non-blocking: a full buffer must return EAGAIN here, while reads may
  // wait for bytes still on their way.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  std::size_t total = 0;
  for (const std::string& w : writes) total += w.size();
  std::vector<double> seconds;
  static char buf[kReadSize];
  // One thread writes and reads: when the socket's buffer is full it reads until there is
  // room again, so no thread start-up or wake-up lies inside the timing.
  for (int r = 0; r < repeats; ++r) {
    // Each repeat reads exactly `total` bytes before it ends, so nothing is left over to count
    // towards the next one.
    std::size_t got = 0;
    const auto read_some = [&] {
      const ssize_t n = read(fds[1], buf, sizeof buf);
      if (n <= 0) throw Errno("read in the replay");
      got += static_cast<std::size_t>(n);
    };
    const Clock::time_point start = Clock::now();
    for (const std::string& w : writes) {
      std::string_view rest = w;
      while (!rest.empty()) {
        const ssize_t n = write(fds[0], rest.data(), rest.size());
        if (n > 0) {
          rest.remove_prefix(static_cast<std::size_t>(n));
        } else if (errno == EAGAIN) {
          read_some();
        } else if (errno != EINTR) {
          throw Errno("write in the replay");
        }
      }
    }
    while (got < total) read_some();
    const Clock::time_point done = Clock::now();
    seconds.push_back(std::chrono::duration<double>(done - start).count());
  }
  close(fds[0]);
  close(fds[1]);
  return seconds;
}

long ClockTicksPerSecond() { return sysconf(_SC_CLK_TCK); }

bool HaveProgram(const std::string& program) {
  // A name with a slash is checked as a path and PATH is not consulted.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/usr/bin:/bin" (13 characters) the first colon is at 8, the second entry starts at 9 and
  // runs to the end, and start becomes 14, which ends the loop.
  while (start <= dirs.size()) {
    std::size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string candidate = dirs.substr(start, colon - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

}  // namespace paxly::bench
