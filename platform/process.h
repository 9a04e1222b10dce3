#pragma once
// Outside programs: a protocol driver run on the caller's line, and the sysop's shell.
// Programs are started with an argument vector and no shell in between, so nothing in an
// argument can change what runs.

#include <string>
#include <vector>

#include "platform/environment.h"

namespace paxly {

struct ProcessStatus {
  bool started = false;   // false: fork or exec failed (error holds why)
  int exit_code = -1;     // the exit status when it exited normally
  int signal = 0;         // the signal that ended it, 0 if none
  std::string error;
  bool Succeeded() const { return started && signal == 0 && exit_code == 0; }
};

// Runs argv[0] (searched in PATH when it holds no '/') with `argv`, with descriptor `io_fd`
// as its standard input and output (-1: inherit ours) and our standard error, and waits for
// it. The child gets `env` as its environment and default signal dispositions.
ProcessStatus RunProgram(const std::vector<std::string>& argv, int io_fd, const Environment& env);
// The same with separate descriptors for standard input and standard output (a line whose
// input and output differ, such as stdio; see Line::Descriptor and Line::OutputDescriptor).
ProcessStatus RunProgram(const std::vector<std::string>& argv, int in_fd, int out_fd,
                         const Environment& env);
// The same with `err_fd` as its standard error (-1: ours).
ProcessStatus RunProgram(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                         const Environment& env);

// The command shell for the sysop's drop to a shell: COMSPEC when set and not empty, else
// SHELL, else /bin/sh.
std::string ShellPath(const Environment& env);

// Runs ShellPath(env) on the sysop's terminal and waits: `terminal_in` and `terminal_out`
// become its standard input and output, and `terminal_out` its standard error too (never
// the door's own standard error, which may be the caller's line); -1 keeps ours.
ProcessStatus RunShell(const Environment& env, int terminal_in, int terminal_out);

// A visit holds card, account and social security numbers in memory: a core dump of the
// door (written where anyone with the directory may read it) must never hold them. Turns core
// dumps off for this process (no dump file, and no debugger attaching as the same user).
void ForbidCoreDumps();

}  // namespace paxly
