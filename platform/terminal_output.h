#pragma once
// Where the terminal console's drawing goes: ncurses writes into an in-memory file, and
// Forward() hands what it wrote to the terminal in one write(), with the alternate-screen
// switches taken out. Keeping the bytes in memory also makes every update a bounded number of
// writes, however many cells changed.

#include <cstdio>
#include <string>
#include <string_view>

namespace paxly {

class TerminalOutput {
 public:
  TerminalOutput() = default;
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  ~TerminalOutput();

  // `terminal_fd` receives the output; false when the memory file cannot be made.
  bool Open(int terminal_fd);
  FILE* File() const { return file_; }
  // Strings never to pass on (empty ones are ignored).
  void SetDropped(std::string enter, std::string leave);
  // Passes on everything written to File() since the last call.
  void Forward();
  // Throws away everything written to File() since the last call.
  void Discard();
  void WriteRaw(std::string_view bytes);
  // Number of write() calls made on the terminal so far.
  long Writes() const { return writes_; }

 private:
  std::string Take();
  int terminal_fd_ = -1;
  int memory_fd_ = -1;
  FILE* file_ = nullptr;
  std::string enter_, leave_;
  long writes_ = 0;
};

// Removes every occurrence of `what` (if not empty) from `text`.
void EraseAll(std::string& text, const std::string& what);

}  // namespace paxly
