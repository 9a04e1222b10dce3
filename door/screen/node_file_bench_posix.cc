// Benchmark (not a test): the memory and time a visit spends on a node door.sys that is far
// too large, as a damaged or hostile BBS setup can leave it: a real 3 GB file and a sparse one
// of 200 GB, each read through ReadNodeDoorSys in a child process whose peak resident memory
// is reported. Run: node_file_bench [directory with 3 GB free] (default: the temporary
// directory).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "door/screen/wildcat_node.h"

namespace {

namespace fs = std::filesystem;

class QuietReporter : public paxly::FileProblemReporter {
 public:
  void OnLockRetry(int) override {}
  void OnLockRetryEnd(int) override {}
  void FatalFileError(const std::string& file) override {
    std::fprintf(stderr, "fatal file error: %s\n", file.c_str());
    _exit(3);
  }
};

// A door.sys whose 32 lines come first, then `size` bytes in all: written out, or sparse.
void MakeDoorSys(const fs::path& path, std::uintmax_t size, bool sparse) {
  std::string text;
  for (int i = 1; i <= 32; ++i) text += (i == 20 ? "GR" : i == 32 ? "05/17/70" : "x") + std::string("\r\n");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!sparse) {
      const std::string block(1 << 20, 'x');
      for (std::uintmax_t written = text.size(); written < size; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(
                                    std::min<std::uintmax_t>(block.size(), size - written)));
      }
    }
  }
  if (sparse) fs::resize_file(path, size);
}

// Reads the node's door.sys in a child; its peak resident memory in KiB and the time taken.
void Measure(const char* what, const fs::path& home) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    QuietReporter reporter;
    paxly::NodeAccount account;
    const paxly::NodeLocation node = paxly::LocateNode(
        "W:\\", "1", paxly::kGenericBbs,
        [&](const std::string& name) -> std::optional<std::string> {
          if (name == "PAXLY_DRIVE_W") return home.string();
          return std::nullopt;
        });
    const auto info = paxly::ReadNodeDoorSys(node, account, reporter);
    _exit(info.graphics == paxly::GraphicsMode::kAnsi && account.birth_date == "05/17/70" ? 0 : 4);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              started).count();
  std::printf("%-28s exit %d  peak RSS %6ld KiB  %8.1f ms\n", what,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, ms);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const fs::path home = base / "paxly-node-file-bench";
  const fs::path node = home / "wcwork" / "node1";
  fs::create_directories(node);
  const fs::path door_sys = node / "door.sys";

  MakeDoorSys(door_sys, 2 << 10, false);
  Measure("door.sys of 2 KiB", home);
  MakeDoorSys(door_sys, std::uintmax_t{200} << 30, true);
  Measure("sparse door.sys of 200 GB", home);
  MakeDoorSys(door_sys, std::uintmax_t{3} << 30, false);
  Measure("door.sys of 3 GB", home);
  fs::remove_all(home);
  return 0;
}
