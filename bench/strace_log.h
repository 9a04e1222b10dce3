#pragma once
// Reading an strace log (strace -o LOG -y -e trace=...): one system call per line, its
// descriptor with the path or socket strace names for it, the first text argument (the
// bytes of a read or write, as far as strace shows them) and the result.

#include <string>
#include <vector>

namespace paxly::bench {

struct Syscall {
  std::string name;    // "read", "pread64", "write", ...
  int fd = -1;         // first argument when it is a descriptor
  std::string target;  // what -y says the descriptor is: a path, "socket:[...]", ...
  std::string text;    // the first quoted argument, unescaped (strace may have cut it)
  std::vector<int> polled;  // poll() and ppoll(): the descriptors of its array
  long long result = -1;
  // Whether the call is on `fd`: its first argument, or one of the descriptors it polls.
  bool On(int fd) const;
};

// The system calls of the log; signal and exit lines are left out.
std::vector<Syscall> ReadStraceLog(const std::string& path);

// The calls after each read of the caller's descriptor that brought bytes (a key), up to the
// next such read: one segment per key, in order, with the key's bytes.
struct Segment {
  std::string key;
  std::vector<Syscall> calls;
};
std::vector<Segment> SplitAtKeys(const std::vector<Syscall>& calls, int caller_fd);

}  // namespace paxly::bench
