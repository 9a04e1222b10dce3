// How soon a node waiting for a shared file takes it once the holder lets go.
//
// A child process holds the file with the node lock; the parent starts the "LOCK RETRY " wait,
// and on its first failed attempt tells the child to let go after a chosen delay. The child
// notes the moment it closes the file; the parent notes the moment its open succeeds. Prints
// the delay between the two over a number of rounds.
//
// Build and run (no CMake target, it is a one-off measurement):
//   g++ -std=c++20 -O2 -I. common/bench/lock_takeover_bench_posix.cc common/shared_file.cc
//       common/shared_file_posix.cc common/file_io_error.cc -o takeover   (from the top folder)
//   ./takeover [rounds] [hold_ms]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/shared_file.h"

namespace {

using Clock = std::chrono::steady_clock;

class SignallingReporter : public paxly::FileProblemReporter {
 public:
  explicit SignallingReporter(int go_fd) : go_fd_(go_fd) {}
  void OnLockRetry(int attempt) override {
    attempts = attempt;
    if (go_fd_ >= 0) {
      ::close(go_fd_);
      go_fd_ = -1;
    }
  }
  void OnLockRetryEnd(int) override {}
  void FatalFileError(const std::string&) override { std::abort(); }
  int attempts = 0;

 private:
  int go_fd_;
};

double Round(const std::filesystem::path& path, std::chrono::milliseconds hold, int* attempts) {
  int ready[2], go[2], stamp[2];
  if (::pipe(ready) || ::pipe(go) || ::pipe(stamp)) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(go[1]);  // else the parent's close would never reach us as end of file
    paxly::OpenOptions options;
    options.sharing = paxly::Sharing::kDenyWrite;
    auto held = paxly::SharedFile::Open(path, options);
    char c = 'y';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    while (::read(go[0], &c, 1) > 0) {
    }
    std::this_thread::sleep_for(hold);
    held.file->Close();
    const auto released = Clock::now().time_since_epoch().count();
    if (::write(stamp[1], &released, sizeof released) != sizeof released) ::_exit(1);
    ::_exit(0);
  }
  ::close(go[0]);
  char c;
  if (::read(ready[0], &c, 1) != 1) std::abort();
  SignallingReporter reporter(go[1]);
  paxly::SystemWaitClock clock;
  paxly::OpenOptions options;
  options.sharing = paxly::Sharing::kDenyWrite;
  auto result = paxly::OpenWithRetry(path, options, {}, reporter, clock);
  const auto taken = Clock::now().time_since_epoch().count();
  Clock::rep released = 0;
  if (::read(stamp[0], &released, sizeof released) != sizeof released) std::abort();
  ::waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], stamp[0], stamp[1], go[1]}) ::close(fd);
  if (result.outcome != paxly::RetryOutcome::kOpened) std::abort();
  *attempts = reporter.attempts;
  return std::chrono::duration<double, std::milli>(Clock::duration(taken - released)).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::chrono::milliseconds hold(argc > 2 ? std::atoi(argv[2]) : 50);
  const auto path = std::filesystem::temp_directory_path() / "paxly-takeover-bench.dat";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fclose(f);
  std::vector<double> delays;
  int max_attempts = 0;
  for (int i = 0; i < rounds; ++i) {
    int attempts = 0;
    delays.push_back(Round(path, hold, &attempts));
    max_attempts = std::max(max_attempts, attempts);
  }
  std::filesystem::remove(path);
  std::sort(delays.begin(), delays.end());
  std::printf("holder lets go %lld ms after the first failed attempt, %d rounds\n",
              static_cast<long long>(hold.count()), rounds);
  std::printf("taken after release: median %.1f ms, max %.1f ms; attempts counted at most %d\n",
              delays[delays.size() / 2], delays.back(), max_attempts);
  return 0;
}
