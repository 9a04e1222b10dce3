#include "platform/signals.h"

#include <signal.h>

namespace paxly {
namespace {

// A signal handler can reach nothing but a global; it points at the flags main owns.
SignalFlags* g_flags = nullptr;

void OnHangup(int) {
  if (g_flags != nullptr) g_flags->hangup = 1;
}

void OnTerminate(int) {
  if (g_flags != nullptr) g_flags->terminate = 1;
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

}  // namespace paxly
