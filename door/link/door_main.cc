#include "door/link/door_main.h"

#include <filesystem>
#include <string>
#include <vector>

namespace paxly {

int RunDoorProgram(int argc, char** argv, const std::function<void(DoorIo&)>& visit) {
  const Environment environment = CurrentEnvironment();
  SignalFlags signals;
  InstallSignalHandlers(signals);
  SystemClock clock;
  LocalScreen screen;
  CallerInfo caller;
  // Until the line is known the console stays headless: the caller may be on our own
  // standard input and output (DOOR32.SYS says so only once it has been read).
  std::unique_ptr<Console> placeholder = MakeHeadlessConsole();
  std::error_code ec;
  DoorIo io(caller, screen, *placeholder, clock, nullptr, environment, &signals,
            std::filesystem::current_path(ec));
  io.SetConsoleOpener([&environment](bool caller_on_stdio) {
    return OpenConsole(environment, caller_on_stdio);
  });
  std::vector<std::string> params(argv + std::min(argc, 1), argv + argc);
  return RunWithExitHandler(io, [&] {
    io.StartDoor(params);
    visit(io);
  });
}

}  // namespace paxly
