#pragma once
// Test-only: runs a program in a directory with a given standard input and collects what it
// writes, the way a sysop's shell would (no terminal).

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace paxly::upgrade_testing {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Starts `program` with `arguments` in `directory`, feeds it `input` and waits for it to end.
// A program still running after `deadline` is killed with SIGKILL (exit_code -1), as a
// sysop's kill or a power cut would stop it.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::string& input,
                      std::chrono::microseconds deadline = std::chrono::seconds(60));

// Mounts a tmpfs of `bytes` on the existing directory `directory`, to fill a disk on purpose;
// false when this process may not mount. Unmount before the directory is removed.
bool MountSmallDisk(const std::filesystem::path& directory, std::size_t bytes);
void UnmountSmallDisk(const std::filesystem::path& directory);

}  // namespace paxly::upgrade_testing
