#pragma once
// Signals that end a visit from outside. A handler can only set a flag, so the flags live in
// one object owned by main; the line reads `hangup` as a lost carrier and the door checks
// `terminate` as a request for an orderly end. Blocking waits return early (EINTR) when one
// of them arrives, so the flags are seen at once.

#include <csignal>

namespace paxly {

struct SignalFlags {
  volatile std::sig_atomic_t hangup = 0;     // SIGHUP: the caller's line is gone
  volatile std::sig_atomic_t terminate = 0;  // SIGTERM: end the program in order
};

// Ignores SIGPIPE (a vanished peer then shows as EPIPE on write) and routes SIGHUP and SIGTERM
// into `flags`, which must outlive the program's use of signals. Handlers are installed
// without SA_RESTART so that a blocked poll() wakes up.
void InstallSignalHandlers(SignalFlags& flags);

// A descriptor that turns readable when SIGHUP or SIGTERM arrives (-1 before the handlers
// are installed). Blocking waits poll it beside their own descriptors, so a signal that
// comes between a look at the flags and the wait still ends the wait at once.
int SignalWakeDescriptor();
// Empties it again; the flags themselves stay as they are.
void DrainSignalWake();

// Puts back the default dispositions (used by tests and before exec of a child).
void RestoreDefaultSignals();

}  // namespace paxly
