#pragma once
// The size of the terminal on a descriptor, for the setup program's start-up check.

#include <optional>

namespace paxly::setup {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Nothing when `fd` is not a terminal or does not tell its size.
std::optional<TerminalSize> SizeOfTerminal(int fd);

}  // namespace paxly::setup
