#include "door/link/door_main.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

namespace paxly {

int RunDoorProgram(int argc, char** argv, const std::function<void(DoorIo&)>& visit) {
  ForbidCoreDumps();
  const Environment environment = CurrentEnvironment();
  SignalFlags signals;
  InstallSignalHandlers(signals);
  SystemClock clock;
  LocalScreen screen;
  CallerInfo caller;
  // Until the line is open the console stays headless: the caller may be on our own
  // standard input and output, or on a terminal that is also ours.
  std::unique_ptr<Console> placeholder = MakeHeadlessConsole();
  std::error_code ec;
  DoorIo io(caller, screen, *placeholder, clock, nullptr, environment, &signals,
            std::filesystem::current_path(ec));
  io.SetConsoleOpener([&environment](const ConsoleRequest& request) {
    return OpenConsole(environment, request);
  });
  std::vector<std::string> params(argv + std::min(argc, 1), argv + argc);
  return RunWithExitHandler(io, [&] {
    io.StartDoor(params);
    visit(io);
  });
}

}  // namespace paxly
