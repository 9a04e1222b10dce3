// The POSIX side of RunProgram: fork, pipes, poll, waitpid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "upgrade/run_program.h"

namespace paxly::upgrade_testing {
namespace {

// The close-on-exec flag matters because the child inherits both ends of each pipe. If its copy of
// the write end of its own standard input survived execv, it would never see end of input there.
void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::string& input,
                      std::chrono::microseconds deadline) {
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);
  // argv points into the strings of `words`, so `words` is complete before the first pointer is
  // taken and must not change until execv. The null pointer ends the list, as execv requires.
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // dup2 clears close-on-exec on the copy, so descriptors 0, 1 and 2 are the pipe ends that
    // outlive execv. The directory changes first, so a relative program path is looked up from
    // `directory`. A caller sees a failed chdir as exit code 126 and a failed execv as 127.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop its copies of the child's ends, or the reads below would never report end
  // of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program that exits without reading its input would otherwise kill this process at the write.
  // The setting is process-wide and stays after the return.
  signal(SIGPIPE, SIG_IGN);
  const ssize_t written = write(in[1], input.data(), input.size());  // small: fits the pipe
  (void)written;
  close(in[1]);

  ProgramRun run;
  const auto end = std::chrono::steady_clock::now() + deadline;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left.count() <= 0) break;
    // poll counts whole milliseconds; the rest of a shorter wait is slept exactly.
    const auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    // With 1500 microseconds left, poll waits up to 1 ms and the remaining 500 or so are slept
    // here. Passing 0 to poll instead would spin until the deadline.
    if (whole_ms.count() == 0) {
      const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(left);
      usleep(static_cast<useconds_t>(rest.count()));
      continue;
    }
    if (poll(fds, 2, static_cast<int>(whole_ms.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // poll skips negative descriptors and clears their revents, so a finished stream stays in
      // the array as -1. A hang-up also sets revents, and the read then returns 0 once the
      // buffered output is drained.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  // A stream still open here means the loop ended early, normally at the deadline. waitpid must
  // follow even after a kill, to reap the child; death by signal leaves WIFEXITED false, hence -1.
  if (open_count > 0) kill(pid, SIGKILL);
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool MountSmallDisk(const std::filesystem::path& directory, std::size_t bytes) {
  // 65536 bytes become "size=65536"; tmpfs rounds the limit up to whole pages.
  const std::string options = "size=" + std::to_string(bytes);
  return mount("paxly-small-disk", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
               options.c_str()) == 0;
}

// A detached unmount takes the directory out of use at once, even while a file on it is still
// open.
void UnmountSmallDisk(const std::filesystem::path& directory) { umount2(directory.c_str(), MNT_DETACH); }

}  // namespace paxly::upgrade_testing
