// paxupgrd: converts the 4.04 data files in the current directory (see upgrade.h).
#include <iostream>
#include <string_view>

#include "common/command_line.h"
#include "upgrade/terminal.h"
#include "upgrade/upgrade.h"

namespace {

constexpr std::string_view kHelp =
    "usage: paxupgrd\n"
    "       paxupgrd --help | --version\n"
    "\n"
    "Run once in the store directory of a Paxly 4.04 installation. It asks first;\n"
    "answer Y and the item files ITEMS_A.DAT .. ITEMS_J.DAT and CARD.DAT are\n"
    "converted to the current layout, the old files kept as ITEMS_x.SAV and\n"
    "CARD.SAV. Nothing is touched before every file has been checked to be in the\n"
    "4.04 layout.\n"
    "\n"
    "Exit status: 0 upgraded, 1 declined, 2 refused or stopped (a file not in the\n"
    "4.04 layout, a .SAV file already there, an input/output error), each named\n"
    "on standard error. See paxupgrd(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "/?") {
    std::cout << kHelp;
    return paxly::kUpgradeDone;
  }
  if (auto status = paxly::AnswerStandardOptions(argc, argv, {"paxupgrd", kHelp}, std::cout,
                                                 std::cerr)) {
    return *status;
  }
  const bool terminal = paxly::StandardOutputIsTerminal();
  paxly::UpgradeConsole console{std::cin, std::cout, std::cerr, [terminal] {
                                  if (terminal) std::cout << paxly::kClearScreen << std::flush;
                                }};
  return paxly::RunUpgrade(".", console);
}
