#include "platform/process.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/child_process.h"

namespace paxly {
namespace {

// The child runs until it ends; a SIGTERM or SIGHUP of ours ends it (SIGTERM, then SIGKILL
// after the grace period), so the door's exit is never held by a program that hangs.
ProcessStatus RunWith(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                      const Environment& env) {
  ChildOptions options;
  options.in_fd = in_fd;
  options.out_fd = out_fd;
  options.err_fd = err_fd;
  ChildProcess child(argv, env, options);
  if (!child.Started()) return child.Status();
  return WaitForChild(child, {});
}

}  // namespace

ProcessStatus RunProgram(const std::vector<std::string>& argv, int io_fd, const Environment& env) {
  return RunProgram(argv, io_fd, io_fd, env);
}

ProcessStatus RunProgram(const std::vector<std::string>& argv, int in_fd, int out_fd,
                         const Environment& env) {
  return RunWith(argv, in_fd, out_fd, -1, env);
}

ProcessStatus RunProgram(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                         const Environment& env) {
  return RunWith(argv, in_fd, out_fd, err_fd, env);
}

std::string ShellPath(const Environment& env) {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    auto value = Lookup(env, name);
    if (value && !value->empty()) return *value;
  }
  return "/bin/sh";
}

ProcessStatus RunShell(const Environment& env, int terminal_in, int terminal_out) {
  return RunWith({ShellPath(env)}, terminal_in, terminal_out, terminal_out, env);
}

void ForbidCoreDumps() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace paxly
