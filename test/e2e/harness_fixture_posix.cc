// A tiny program for proving the harness before the door exists. It finds the caller's line
// the way the door does (PAXLY_LINE: stdio, fd:N, tcp:HOST:PORT or a device path), greets
// both ends with known bytes, and then answers caller bytes:
//   q  "BYE", exit with the code given as the first argument (default 0)
//   t  "NOW <realtime seconds> <monotonic seconds>"
//   d  "DATE YYYY-MM-DD HH:MM" in local time
//   w  waits 60 seconds in poll() with no descriptors, then "WOKE"
//   e  "ENV PAXLY_LINE=... TERM=..."
//   ?  sends ESC [6n, waits up to 2 seconds for a reply, shows it as "ANSWER <hex>"
//   any other bytes: "ECHO <hex>" to the caller and "CALLER <hex>" on the console.
// Keys typed on the console terminal (raw mode) are shown there as "KEY <hex>".
// End of the caller's line: "CARRIER LOST", exit 3. SIGHUP: exit 4. SIGTERM: exit 5.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t got_signal = 0;

void OnSignal(int sig) { got_signal = sig; }

void Put(int fd, const std::string& text) {
  if (fd < 0) return;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string Hex(const char* bytes, size_t n) {
  std::string out;
  char two[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(bytes[i]));
    out += two;
  }
  return out;
}

int OpenLine(int* in, int* out) {
  const char* kind = std::getenv("PAXLY_LINE");
  std::string s = kind ? kind : "";
  if (s == "stdio") {
    *in = 0;
    *out = 1;
  } else if (s.rfind("fd:", 0) == 0) {
    *in = *out = std::atoi(s.c_str() + 3);
  } else if (s.rfind("tcp:", 0) == 0) {
    size_t colon = s.rfind(':');
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(std::atoi(s.c_str() + colon + 1)));
    inet_pton(AF_INET, s.substr(4, colon - 4).c_str(), &addr.sin_addr);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    *in = *out = fd;
  } else if (!s.empty()) {
    *in = *out = open(s.c_str(), O_RDWR | O_NOCTTY);
  }
  return *in;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = argc > 1 ? std::atoi(argv[1]) : 0;
  signal(SIGHUP, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);

  int in = -1, out = -1;
  OpenLine(&in, &out);
  if (in >= 0 && isatty(in)) {  // a terminal line: raw, so that bytes pass unchanged
    termios raw;
    tcgetattr(in, &raw);
    cfmakeraw(&raw);
    tcsetattr(in, TCSANOW, &raw);
  }
  bool console_tty = isatty(0) && in != 0;
  int console = console_tty ? 1 : -1;
  if (console_tty) {
    termios raw;
    tcgetattr(0, &raw);
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
  }

  Put(out, "HELLO CALLER\r\n\xFE box \xC9\xCD\xBB\r\n\x1b[0;1;33;44mCOLOR\x1b[0;37;40m\r\n");
  if (console_tty) {
    Put(console, "\x1b[2J\x1b[HHELLO SYSOP \xE2\x96\xA0\r\n\x1b[1;33;44mYB\x1b[0m\r\n");
  } else if (in != 0) {
    Put(1, "HELLO STDOUT\n");
  }
  Put(2, "fixture started\n");

  for (;;) {
    if (got_signal == SIGHUP) return 4;
    if (got_signal == SIGTERM) return 5;
    pollfd fds[2] = {{in, POLLIN, 0}, {console_tty ? 0 : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    char buf[256];
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(0, buf, sizeof buf);
      if (n > 0) Put(console, "KEY " + Hex(buf, static_cast<size_t>(n)) + "\r\n");
    }
    if (fds[0].revents == 0) continue;
    ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) {
      Put(console, "CARRIER LOST\r\n");
      Put(2, "CARRIER LOST\n");
      return 3;
    }
    std::string got(buf, static_cast<size_t>(n));
    if (got == "q") {
      Put(out, "BYE\r\n");
      return exit_code;
    } else if (got == "t") {
      timespec real, mono;
      clock_gettime(CLOCK_REALTIME, &real);
      clock_gettime(CLOCK_MONOTONIC, &mono);
      Put(out, "NOW " + std::to_string(real.tv_sec) + " " + std::to_string(mono.tv_sec) +
                   "\r\n");
    } else if (got == "d") {
      time_t now = time(nullptr);
      char text[64];
      strftime(text, sizeof text, "DATE %Y-%m-%d %H:%M\r\n", localtime(&now));
      Put(out, text);
    } else if (got == "w") {
      poll(nullptr, 0, 60000);
      Put(out, "WOKE\r\n");
    } else if (got == "e") {
      const char* line = std::getenv("PAXLY_LINE");
      const char* term = std::getenv("TERM");
      Put(out, std::string("ENV PAXLY_LINE=") + (line ? line : "") +
                   " TERM=" + (term ? term : "") + "\r\n");
    } else if (got == "?") {
      Put(out, "\x1b[6n");
      std::string answer;
      pollfd p{in, POLLIN, 0};
      while (poll(&p, 1, answer.empty() ? 2000 : 200) > 0) {
        ssize_t m = read(in, buf, sizeof buf);
        if (m <= 0) break;
        answer.append(buf, static_cast<size_t>(m));
        if (answer.back() == 'R') break;
      }
      Put(out, "ANSWER " + Hex(answer.data(), answer.size()) + "\r\n");
    } else {
      Put(out, "ECHO " + Hex(buf, static_cast<size_t>(n)) + "\r\n");
      Put(console, "CALLER " + Hex(buf, static_cast<size_t>(n)) + "\r\n");
    }
  }
}
