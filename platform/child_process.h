#pragma once
// One outside program while it runs: started with an argument vector (no shell in between),
// watched, and ended when the door must stop waiting for it.
//
// - A program that cannot be started (missing, not executable, an empty name) is told from
//   one that ran: the child reports a failed exec through a close-on-exec pipe, so Started()
//   is false and Error() says why, instead of a child that "ran" and exited 127.
// - The child gets the given descriptors as its standard input, output and error and no
//   other descriptor of ours: everything else is close-on-exec in the child, so a line it is
//   given is its own exactly once.
// - In its own process group (own_group) it and whatever it starts (a wrapper's transfer
//   program) are ended together. When its standard input is our controlling terminal, the
//   group is made the terminal's foreground for the run and ours again afterwards.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace paxly {

// How long an ended program has between SIGTERM and SIGKILL.
inline constexpr std::chrono::milliseconds kChildGrace{500};

struct ChildOptions {
  int in_fd = -1;   // -1: ours
  int out_fd = -1;
  int err_fd = -1;
  bool own_group = false;
  bool null_input = false;      // standard input from /dev/null (in_fd is not used)
  // Standard output and error into one pipe whose read end is OutputDescriptor() (out_fd
  // and err_fd are not used): the program's output reaches nobody but us.
  bool capture_output = false;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const Environment& env,
               const ChildOptions& options);
  ~ChildProcess();  // a child still running is stopped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Readable once the child has ended (-1 when the kernel has no process descriptors: then
  // Ended() must be asked now and then).
  int EndDescriptor() const { return pidfd_; }
  // The read end of the output pipe (capture_output), -1 otherwise; closed with the object.
  int OutputDescriptor() const { return output_fd_; }
  // True once the child has ended; reaps it without waiting.
  bool Ended();
  // Sends `signal_number` to the child (to its group with own_group).
  void Signal(int signal_number);
  // SIGTERM (or `first`), then SIGKILL after `grace` if it still runs; waits for the end.
  void Stop(int first = 15, std::chrono::milliseconds grace = kChildGrace);
  // What happened: not started (error), or the exit code or signal once ended.
  const ProcessStatus& Status() const { return status_; }

 private:
  void Reaped(int raw);
  void GiveTerminalBack();

  ProcessStatus status_;
  int pid_ = -1;
  int pidfd_ = -1;
  int output_fd_ = -1;
  bool own_group_ = false;
  int terminal_fd_ = -1;  // our controlling terminal, lent to the child's group
  bool ended_ = false;
};

// What ends a wait for a child besides its own end.
struct ChildWatch {
  // SIGTERM and SIGHUP of ours (the signal pipe wakes the wait) are passed on: the child is
  // stopped with the same signal. Null: any wake stops it with SIGTERM.
  const SignalFlags* signals = nullptr;
  // The caller's line: when it hangs up, the child is stopped. -1: none.
  int hangup_fd = -1;
  // Asked about once a second while the child runs (a serial carrier, which gives no poll
  // event); false stops the child. May be empty.
  std::function<bool()> still_there;
  // The longest the child may run; then it is stopped as Stop() does. Zero: no limit.
  std::chrono::milliseconds time_limit{0};
  // The read end of a pipe that carries the child's output (-1: none). It is drained while
  // the child runs, so a child that writes a lot never blocks on a full pipe, and each piece
  // read is handed to on_output (which may be empty: the output is thrown away).
  int output_fd = -1;
  std::function<void(std::string_view)> on_output;
};

// Waits for `child` to end, stopping it early as `watch` says; returns its status.
ProcessStatus WaitForChild(ChildProcess& child, const ChildWatch& watch);

}  // namespace paxly
