// paxdsz: the door's protocol driver. It takes the DSZ-style command line the door sends,
// for example "port 2 pB4096 sz -m /srv/bbs/files/demo.zip", and replaces itself with the
// matching lrzsz sender on the same standard input and output (the caller's line).
// Anything it does not understand is refused with a message on standard error and exit
// status 2; a file it cannot read gives status 1; an lrzsz program that cannot be started
// gives 127. PAXLY_BOARD_CRLF=1 (see dsz_command.h) makes Zmodem escape every control
// character, for a board that turns the door's LF into CR LF.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tools/dsz_command.h"

namespace {

constexpr char kUsage[] =
    "usage: paxdsz [port N] [pB<size>] sz [-m] | sx [-k [-g]] | sb [-k]  FILE\n"
    "       paxdsz --help | --version\n"
    "\n"
    "The door's protocol driver: takes the DSZ-style command line the door passes\n"
    "and runs lrzsz's sz, sx or sb on the caller's line (standard input and\n"
    "output). PAXLY_BOARD_CRLF=1 makes Zmodem escape every control character, for\n"
    "a board that turns LF into CR LF.\n"
    "\n"
    "Exit status: lrzsz's own, 1 a file it cannot read, 2 a command it does not\n"
    "understand, 127 lrzsz missing. See paxdsz(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Only the first word can be an option of ours: the senders' own flags (-m, -k) follow.
  if (auto status = paxly::AnswerStandardOptions(argc, argv, {"paxdsz", kUsage}, std::cout,
                                                 std::cerr, 2)) {
    return *status;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  const paxly::DszParse parse =
      paxly::ParseDszCommand(args, paxly::SettingOn(std::getenv(paxly::kBoardCrLfVariable)));
  if (!parse.ok) {
    std::cerr << "paxdsz: " << parse.error << "\n" << kUsage;
    return 2;
  }
  const std::vector<std::string>& call = parse.transfer.argv;
  for (auto it = call.begin(); it != call.end(); ++it) {
    if (*it != "--") continue;
    for (++it; it != call.end(); ++it) {
      std::error_code error;
      if (!std::filesystem::is_regular_file(*it, error) || access(it->c_str(), R_OK) != 0) {
        std::cerr << "paxdsz: cannot read " << *it << "\n";
        return 1;
      }
    }
    break;
  }
  std::vector<char*> exec_argv;
  for (const std::string& word : call) exec_argv.push_back(const_cast<char*>(word.c_str()));
  exec_argv.push_back(nullptr);
  execvp(parse.transfer.program.c_str(), exec_argv.data());
  std::cerr << "paxdsz: cannot start " << parse.transfer.program << ": " << std::strerror(errno)
            << " (is lrzsz installed?)\n";
  return 127;
}
