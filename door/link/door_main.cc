#include "door/link/door_main.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_io_error.h"
#include "platform/process.h"

namespace paxly {

int RunDoorProgram(int argc, char** argv, const std::function<void(DoorIo&)>& visit,
                   const std::function<void(DoorIo&, const SignalFlags&)>& after) {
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
  int code = RunWithExitHandler(io, [&] {
    io.StartDoor(params);
    visit(io);
  });
  if (!after || signals.terminate) return code;
  // The caller's line is closed: its hang-up has done its part.
  signals.hangup = 0;
  DrainSignalWake();
  try {
    after(io, signals);
  } catch (const FileIoError& error) {
    io.LocalMessage(std::string("\a\a\xFE Run-time input/output error: ") + error.what());
    code = kRunTimeErrorExitCode;
  } catch (const std::exception& error) {
    io.LocalMessage(std::string("\xFE ") + error.what());
  }
  return code;
}

}  // namespace paxly
