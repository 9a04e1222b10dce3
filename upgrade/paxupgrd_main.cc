// paxupgrd: converts the 4.04 data files in the current directory (see upgrade.h).
#include <iostream>

#include "upgrade/terminal.h"
#include "upgrade/upgrade.h"

int main() {
  const bool terminal = paxly::StandardOutputIsTerminal();
  paxly::UpgradeConsole console{std::cin, std::cout, std::cerr, [terminal] {
                                  if (terminal) std::cout << paxly::kClearScreen << std::flush;
                                }};
  return paxly::RunUpgrade(".", console);
}
