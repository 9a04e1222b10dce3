#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace paxly {
namespace {

// A signal handler can reach nothing but a global; it points at the flags main owns.
SignalFlags* g_flags = nullptr;
// The self-pipe: a flag set just after a waiter looked at it, but before it went into
// poll(), would otherwise only be seen when poll() next woke, up to a minute later.
int g_wake[2] = {-1, -1};

void Wake() {
  if (g_wake[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(g_wake[1], &byte, 1);  // full pipe: already awake
  errno = saved;
}

void OnHangup(int) {
  if (g_flags != nullptr) g_flags->hangup = 1;
  Wake();
}

void OnTerminate(int) {
  if (g_flags != nullptr) g_flags->terminate = 1;
  Wake();
}

void Install(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll() must return and let us look
  sigaction(signo, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(SignalFlags& flags) {
  g_flags = &flags;
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  Install(SIGPIPE, SIG_IGN);
  Install(SIGHUP, OnHangup);
  Install(SIGTERM, OnTerminate);
}

void RestoreDefaultSignals() {
  Install(SIGPIPE, SIG_DFL);
  Install(SIGHUP, SIG_DFL);
  Install(SIGTERM, SIG_DFL);
  g_flags = nullptr;
}

int SignalWakeDescriptor() { return g_wake[0]; }

void DrainSignalWake() {
  if (g_wake[0] < 0) return;
  char bytes[64];
  while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace paxly
