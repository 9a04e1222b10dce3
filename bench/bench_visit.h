#pragma once
// A measured visit: starts a program (the door, the link driver) in a door directory the way
// a BBS does, with the caller at the far end of a loopback TCP connection (or a socketpair)
// handed down as descriptor 3 (PAXLY_LINE=fd:3) and the sysop's console on an 80 x 25
// pseudo-terminal. Unlike the end-to-end harness, it time-stamps every read from the caller's
// line the moment it returns and feeds the terminal emulator only when a screen is asked for,
// so that the emulator's work never delays a time stamp.
//
// Nothing here sleeps for a fixed time: every wait polls both descriptors until its condition
// holds or its deadline passes; a missed deadline throws std::runtime_error with the screen.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test/e2e/terminal.h"

namespace paxly::bench {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Generous: a loaded machine must not turn a benchmark into a failure.
inline constexpr Millis kLongWait{30000};

enum class LineKind {
  kTcpLoopback,  // a connected pair of TCP sockets on 127.0.0.1
  kSocketPair,   // an AF_UNIX stream socketpair
};

// One read from the caller's line: when it returned and what it brought.
struct Chunk {
  Clock::time_point at;
  std::string bytes;
};

struct VisitOptions {
  std::filesystem::path program;
  std::vector<std::string> args;  // after argv[0]
  // Put in front of the program, e.g. {"/usr/bin/time", "-v", "-o", "time.txt"}.
  std::vector<std::string> wrapper;
  LineKind line = LineKind::kTcpLoopback;
  // Set on top of this process's environment (PAXLY_*, TERM, LINES, COLUMNS and LC_* are
  // removed first; TERM is xterm-256color and PAXLY_LINE is fd:3 unless given here).
  std::map<std::string, std::string> env;
  // kTcpLoopback: TCP_NODELAY set (1) or cleared (0) on the door's end before it starts, as
  // a BBS may hand it over; -1 leaves the system's default.
  int tcp_nodelay = -1;
};

// What the door's end of a loopback TCP line shows: the segments that carried data (from
// TCP_INFO) and whether TCP_NODELAY is set.
struct DoorSocketInfo {
  std::uint64_t data_segments_out = 0;
  bool nodelay = false;
};

class Visit {
 public:
  explicit Visit(std::filesystem::path door_dir);
  ~Visit();  // kills the program if it still runs
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  void Start(const VisitOptions& options);
  int Pid() const { return pid_; }
  const std::filesystem::path& Dir() const { return dir_; }

  // Sends caller bytes; returns the moment just before the write.
  Clock::time_point Send(std::string_view bytes);

  // Waits up to `wait` for something from either side and reads all that is there. Returns
  // whether caller bytes arrived.
  bool Pump(Millis wait);
  // Pumps until nothing has come from the caller's line for `quiet`.
  void Settle(Millis quiet, Millis deadline = kLongWait);
  // Pumps until `bytes` has arrived on the caller's line at or after offset `from`.
  void WaitForBytes(std::string_view bytes, std::size_t from, Millis deadline = kLongWait);
  // Pumps until the caller's screen shows `text` (UTF-8).
  void WaitForText(std::string_view text, Millis deadline = kLongWait);

  const std::string& CallerBytes() const { return caller_bytes_; }
  const std::vector<Chunk>& Chunks() const { return chunks_; }
  void ClearChunks() { chunks_.clear(); }
  std::uint64_t ConsoleByteCount() const { return console_count_; }
  // The door's end of the line, looked at through our own copy of it (kept only when
  // tcp_nodelay was given).
  DoorSocketInfo DoorSocket() const;
  const e2e::Terminal& Screen();

  // Waits for the end; the exit code, or nothing when it has not ended by then.
  std::optional<int> WaitExit(Millis deadline = kLongWait);
  // The user plus system CPU seconds of the whole program, from its rusage once it has
  // ended (-1 before): every moment of the visit, its start and exit included.
  double CpuSeconds() const { return cpu_seconds_; }

 private:
  void Reap(bool block);
  void Kill();

  std::filesystem::path dir_;
  int pid_ = -1;
  std::optional<int> status_;
  double cpu_seconds_ = -1;
  int caller_fd_ = -1;
  int console_fd_ = -1;
  int door_end_ = -1;  // our copy of the door's end of the line
  std::string caller_bytes_;
  std::size_t fed_ = 0;  // caller bytes already given to the screen
  std::vector<Chunk> chunks_;
  std::uint64_t console_count_ = 0;
  e2e::Terminal screen_;
};

// A fresh directory under the system's temporary directory, removed on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sends `writes` in order, one write() each, through a fresh connected pair of `kind` and
// reads them at the other end, `repeats` times over the same connection; the seconds from
// the first write to the last byte read, once per repeat.
std::vector<double> ReplaySeconds(const std::vector<std::string>& writes, LineKind kind,
                                  int repeats);

// Clock ticks per second of /proc/<pid>/stat's times.
long ClockTicksPerSecond();

// Whether `program` can be run (found on PATH or an existing executable path).
bool HaveProgram(const std::string& program);

}  // namespace paxly::bench
