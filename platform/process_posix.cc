#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process.h"

namespace paxly {
namespace {

// Builds everything the child needs before fork, so the child only calls async-signal-safe
// functions between fork and exec.
struct ExecPlan {
  std::vector<std::string> env_strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ExecPlan Plan(const std::vector<std::string>& args, const Environment& env) {
  ExecPlan plan;
  for (const auto& [name, value] : env) plan.env_strings.push_back(name + "=" + value);
  for (const auto& a : args) plan.argv.push_back(const_cast<char*>(a.c_str()));
  plan.argv.push_back(nullptr);
  for (auto& s : plan.env_strings) plan.envp.push_back(s.data());
  plan.envp.push_back(nullptr);
  return plan;
}

[[noreturn]] void ExecChild(const ExecPlan& plan, const std::string& program, int in_fd,
                           int out_fd, int err_fd = -1) {
  if (in_fd >= 0 && in_fd != STDIN_FILENO) dup2(in_fd, STDIN_FILENO);
  if (out_fd >= 0 && out_fd != STDOUT_FILENO) dup2(out_fd, STDOUT_FILENO);
  if (err_fd >= 0 && err_fd != STDERR_FILENO) dup2(err_fd, STDERR_FILENO);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, nullptr);
  sigaction(SIGHUP, &dfl, nullptr);
  sigaction(SIGTERM, &dfl, nullptr);
  if (program.find('/') != std::string::npos) {
    execve(program.c_str(), plan.argv.data(), plan.envp.data());
  } else {
    execvpe(program.c_str(), plan.argv.data(), plan.envp.data());
  }
  _exit(127);
}

}  // namespace

ProcessStatus RunProgram(const std::vector<std::string>& argv, int io_fd, const Environment& env) {
  return RunProgram(argv, io_fd, io_fd, env);
}

namespace {

ProcessStatus RunWith(const std::vector<std::string>& argv, int in_fd, int out_fd, int err_fd,
                      const Environment& env) {
  ProcessStatus status;
  if (argv.empty() || argv[0].empty()) {
    status.error = "no program to run";
    return status;
  }
  ExecPlan plan = Plan(argv, env);
  pid_t pid = fork();
  if (pid < 0) {
    status.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    return status;
  }
  if (pid == 0) ExecChild(plan, argv[0], in_fd, out_fd, err_fd);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) {
      status.error = std::string("lost track of ") + argv[0] + ": " + std::strerror(errno);
      return status;
    }
  }
  status.started = true;
  if (WIFEXITED(raw)) {
    status.exit_code = WEXITSTATUS(raw);
    if (status.exit_code == 127) status.error = "cannot run " + argv[0];
  } else if (WIFSIGNALED(raw)) {
    status.signal = WTERMSIG(raw);
  }
  return status;
}

}  // namespace

ProcessStatus RunProgram(const std::vector<std::string>& argv, int in_fd, int out_fd,
                         const Environment& env) {
  return RunWith(argv, in_fd, out_fd, -1, env);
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

}  // namespace paxly
