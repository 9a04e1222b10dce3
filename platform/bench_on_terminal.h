#pragma once
// Benchmark support: runs a measurement in a child whose standard input and output are an
// 80 x 25 pseudo-terminal (TERM xterm-256color unless set), drains what it draws so it never
// blocks, and prints the report it hands back. For benchmark programs linked with
// -Wl,--wrap=write: the report goes out through the real write(), so it is not counted.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

extern "C" ssize_t __real_write(int fd, const void* buf, size_t count);

namespace paxly::bench {

// Returns 0, or 1 when no pseudo-terminal could be had.
inline int RunOnTerminal(const std::function<std::string()>& measure) {
  int master, slave;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;
  int report[2];
  if (pipe(report) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
    if (getenv("TERM") == nullptr) setenv("TERM", "xterm-256color", 1);
    const std::string text = measure();
    __real_write(report[1], text.data(), text.size());
    _exit(0);
  }
  close(slave);
  close(report[1]);
  char buf[65536];
  for (;;) {  // drain the terminal so the child never blocks
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      continue;
    }
    if (read(master, buf, sizeof buf) <= 0) {
      waitpid(pid, nullptr, 0);
      break;
    }
  }
  ssize_t n;
  while ((n = read(report[0], buf, sizeof buf)) > 0) fwrite(buf, 1, static_cast<size_t>(n), stdout);
  return 0;
}

}  // namespace paxly::bench
