// PAXSETUP: the sysop's full-screen editor for the store's files, run in the door's
// directory on the local console. main only wires the real console and clock to the program.

#include <cstdio>
#include <exception>
#include <iostream>
#include <filesystem>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "common/file_io_error.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "setup/kit/kit.h"
#include "setup/paxsetup/setup_program.h"
#include "setup/paxsetup/terminal_size.h"

namespace {

constexpr int kMinimumColumns = 80;
constexpr int kMinimumRows = 25;
constexpr int kNoTerminalExit = 2;
constexpr int kIoErrorExit = 3;

constexpr char kUsage[] =
    "usage: paxsetup [3 | 4 | WILDCAT_HOME]\n"
    "       paxsetup --help | --version\n"
    "\n"
    "The sysop's full-screen editor of the store's files, run in the store\n"
    "directory on a terminal of at least 80 x 25. A first start in an empty\n"
    "directory creates the store's configuration files. 3 or 4 treats the BBS as\n"
    "Wildcat 3.xx or 4.xx for this run; any other argument is the Wildcat home\n"
    "directory for this run (a DOS path such as C:\\WC\\).\n"
    "\n"
    "Exit status: 0 left with X, 1 a file it cannot do without, 2 no usable\n"
    "terminal or a bad option, 3 an input/output error. See paxsetup(1).\n";

bool TerminalBigEnough() {
  for (int fd : {0, 1}) {
    auto size = paxly::setup::SizeOfTerminal(fd);
    if (!size || size->columns < kMinimumColumns || size->rows < kMinimumRows) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace paxly;
  // Before anything else: an option is answered without a file written or the terminal
  // taken, and never read as the Wildcat home.
  if (auto status = AnswerStandardOptions(argc, argv, {"paxsetup", kUsage}, std::cout, std::cerr)) {
    return *status;
  }
  if (!TerminalBigEnough()) {
    std::fprintf(stderr,
                 "paxsetup: needs the local console: a terminal of at least %d x %d on its "
                 "standard input and output.\n",
                 kMinimumColumns, kMinimumRows);
    return kNoTerminalExit;
  }
  const Environment environment = CurrentEnvironment();
  SignalFlags signals;
  InstallSignalHandlers(signals);
  // The editor draws on the terminal it was started on, whose size was checked above; a
  // PAXLY_CONSOLE meant for watching door nodes is not its terminal.
  Environment console_environment = environment;
  console_environment.erase("PAXLY_CONSOLE");
  ConsoleRequest request;
  request.local_visit = true;
  std::unique_ptr<Console> console = OpenConsole(console_environment, request);
  if (console->Headless()) {
    std::fprintf(stderr, "paxsetup: cannot draw on this terminal (is TERM set?).\n");
    return kNoTerminalExit;
  }
  SystemClock clock;
  std::optional<std::string> argument;
  if (argc > 1) argument = argv[1];
  int status = 0;
  std::string failure;
  {
    setup::Kit kit(*console, clock, &signals);
    setup::SetupContext context;
    context.directory = std::filesystem::current_path();
    context.environment = environment;
    try {
      status = setup::RunSetup(kit, context, argument);
    } catch (const setup::SetupExit& exit) {
      status = exit.code;
    } catch (const std::exception& error) {
      failure = error.what();
      status = kIoErrorExit;
    }
    // However the run ended, the sysop's terminal gets its cursor back.
    kit.SetCursor(CursorShape::kNormal);
    kit.Present();
  }
  console.reset();  // gives the terminal its modes back before any message
  if (!failure.empty()) std::fprintf(stderr, "paxsetup: input/output error: %s\n", failure.c_str());
  return status;
}
