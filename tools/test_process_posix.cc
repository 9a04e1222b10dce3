/*
 * Starts real programs on the ends of sockets or pseudo-terminals, moves bytes to and from them
 * and collects their exit statuses, with loops bounded by a steady-clock deadline. A started
 * program gets its descriptor duplicated onto standard input and output before exec. Closing the
 * parent's copies matters as much as opening them, since a reader sees the end of the stream only
 * when no process holds the other end. Exit is noticed by polling through one non-blocking reaper,
 * and a program that outlives its deadline is killed and then waited for.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/telnet_filter.h"
#include "tools/test_process.h"

namespace paxly::testing {
namespace {

// Forks, and in the child wires `fd` to standard input and output. The sockets of RunJoined lack
// close-on-exec, so the child closes `other_fd` itself; a kept copy would hide the partner's exit
// from it. Status 126 means the directory could not be entered, 127 that exec failed.
pid_t Start(const ProgramCall& call, int fd, int other_fd) {
  std::vector<char*> argv;
  for (const std::string& word : call.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(other_fd);
    if (chdir(call.directory.c_str()) != 0) _exit(126);
    dup2(fd, 0);
    dup2(fd, 1);
    // The duplicates on 0 and 1 stay open; closing an `fd` that is itself 0 or 1 would take the
    // new standard stream away.
    if (fd > 1) close(fd);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Looks once without blocking. While the program runs, waitpid returns 0 and `done` stays
// untouched. A death by signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
std::optional<int> Reap(pid_t pid, bool& done) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  done = true;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

PairResult RunJoined(const ProgramCall& first, const ProgramCall& second,
                     std::chrono::milliseconds deadline) {
  int fds[2];
  PairResult result;
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return result;
  const pid_t a = Start(first, fds[0], fds[1]);
  const pid_t b = Start(second, fds[1], fds[0]);
  close(fds[0]);
  close(fds[1]);
  bool a_done = false, b_done = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while ((!a_done || !b_done) && std::chrono::steady_clock::now() < end) {
    if (!a_done) result.first_status = Reap(a, a_done);
    if (!b_done) result.second_status = Reap(b, b_done);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The pairs hold copies of the flags, so `a_done` and `b_done` still tell afterwards which
  // program ended by itself. The blocking wait after SIGKILL leaves no zombie behind.
  for (auto [pid, done] : {std::pair{a, a_done}, std::pair{b, b_done}}) {
    if (!done) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  if (!a_done) result.first_status.reset();
  if (!b_done) result.second_status.reset();
  return result;
}

SocketEnds MakeSocketPair() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {};
  return {fds[0], fds[1]};
}

// openpty takes no close-on-exec flag, so it is set afterwards on both ends; otherwise started
// programs would inherit extra copies and delay the hangup.
SocketEnds MakePseudoTerminal() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  return {master, slave};
}

// Resetting `fd` to -1 makes a second call harmless, even if the number has been reused since.
void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// `fd` may be close-on-exec: dup2 clears that flag on the copies, so 0 and 1 survive exec while
// the original closes.
int StartProgram(const ProgramCall& call, int fd,
                 const std::map<std::string, std::string>& environment,
                 ErrorOutput error_output) {
  std::vector<char*> argv;
  for (const std::string& word : call.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    if (chdir(call.directory.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(fd, 0);
    dup2(fd, 1);
    if (error_output == ErrorOutput::kSameAsOutput) {
      dup2(fd, 2);
    } else if (null >= 0) {
      dup2(null, 2);
    }
    // An ignored signal stays ignored across exec, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

std::optional<int> WaitProgram(int pid, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool done = false;
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<int> status = Reap(pid, done); done) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

std::optional<int> RunBehindTelnet(const ProgramCall& call, int line_fd,
                                   std::chrono::milliseconds deadline) {
  SocketEnds program = MakeSocketPair();
  const int pid = StartProgram(call, program.theirs);
  CloseDescriptor(program.theirs);
  TelnetFilter from_line;
  from_line.SetRaw(true);
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool done = false;
  std::optional<int> status;
  while (!done && std::chrono::steady_clock::now() < end) {
    pollfd p[2] = {{line_fd, POLLIN, 0}, {program.ours, POLLIN, 0}};
    // The short timeout lets the loop reach Reap even when neither side sends anything.
    poll(p, 2, 20);
    char buf[4096];
    if (p[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(line_fd, buf, sizeof buf);
      if (n <= 0) break;
      std::string data, replies;
      // Only `data` goes on to the program; `replies` is dropped, so telnet requests from the line
      // get no answer here.
      from_line.Decode(std::string_view(buf, static_cast<std::size_t>(n)), data, replies);
      WriteText(program.ours, data);
    }
    if (p[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(program.ours, buf, sizeof buf);
      if (n > 0) {
        WriteText(line_fd, TelnetFilter::Encode(std::string_view(buf, static_cast<std::size_t>(n))));
      }
    }
    status = Reap(pid, done);
  }
  CloseDescriptor(program.ours);
  if (done) return status;
  // Reached when the line closed or time ran out before the program was reaped. The tiny deadline
  // allows a last look at its status before the kill.
  return WaitProgram(pid, std::chrono::milliseconds(1));
}

namespace {

enum class ReadEnd { kDone, kEndOfStream, kDeadline };

// Appends what `fd` delivers to `seen` until `done(seen)` holds, the stream ends or the
// deadline passes, whichever comes first.
template <typename Done>
ReadEnd ReadWhile(int fd, std::string& seen, std::chrono::milliseconds deadline, Done done) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before reading, so text already in `seen` succeeds at once. A read may
  // fetch more than was asked for; the surplus stays in `seen` for the next call.
  while (!done(seen)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ReadEnd::kDeadline;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An error counts as the end too: a pseudo-terminal's master reports EIO, not 0, once its
    // slave is closed.
    if (n <= 0) return ReadEnd::kEndOfStream;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return ReadEnd::kDone;
}

}  // namespace

bool ReadUntil(int fd, std::string& seen, std::string_view text, std::size_t from,
               std::chrono::milliseconds deadline) {
  return ReadWhile(fd, seen, deadline, [&](const std::string& s) {
           return s.find(text, from) != std::string::npos;
         }) == ReadEnd::kDone;
}

bool ReadToEnd(int fd, std::string& seen, std::chrono::milliseconds deadline) {
  return ReadWhile(fd, seen, deadline, [](const std::string&) { return false; }) ==
         ReadEnd::kEndOfStream;
}

// `door_to_caller` gets chunks of at most 4096 bytes, cut anywhere, so a filter that matches
// longer sequences must keep its own state between calls. Both descriptors must be sockets,
// because send and shutdown refuse others.
void Relay(int door_fd, int caller_fd,
           const std::function<std::string(std::string_view)>& door_to_caller,
           std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p[2] = {{door_fd, POLLIN, 0}, {caller_fd, POLLIN, 0}};
    if (poll(p, 2, static_cast<int>(left.count())) <= 0) continue;
    bool closed = false;
    for (int i = 0; i < 2; ++i) {
      if (p[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        closed = true;
        continue;
      }
      const std::string_view got(buffer, static_cast<std::size_t>(n));
      // A side that has gone is no failure of the relay's (no SIGPIPE for the test).
      std::string out = i == 0 ? door_to_caller(got) : std::string(got);
      const int to = i == 0 ? caller_fd : door_fd;
      // send may take only part, and `out` can be longer than what was read: "a\n" turned into
      // "a\r\n" grows from 2 bytes to 3.
      for (std::string_view rest = out; !rest.empty();) {
        const ssize_t sent = send(to, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
          closed = true;
          break;
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
      }
    }
    if (closed) break;
  }
  // shutdown ends the connection for every holder of it, but the descriptors remain the caller's
  // to close.
  shutdown(door_fd, SHUT_RDWR);
  shutdown(caller_fd, SHUT_RDWR);
}

// Uses write so that pseudo-terminals work as well as sockets. On an error the rest is dropped
// without a report.
void WriteText(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace paxly::testing
