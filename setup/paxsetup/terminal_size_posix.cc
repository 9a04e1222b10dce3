/*
 * Asks the terminal driver for the window size; a non-terminal, a failed query or a zero dimension
 * gives nothing.
 */
#include "setup/paxsetup/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace paxly::setup {

std::optional<TerminalSize> SizeOfTerminal(int fd) {
  if (!isatty(fd)) return std::nullopt;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace paxly::setup
