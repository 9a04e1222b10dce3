#pragma once
// The wiring of a door program's main: the real environment, signals, clock, line and
// console handed to one DoorIo, StartDoor, the visit, and the one exit handler.
//
//   int main(int argc, char** argv) {
//     return paxly::RunDoorProgram(argc, argv, [](paxly::DoorIo& io) { RunDoor(io); });
//   }

#include <functional>

#include "door/link/caller_io.h"

namespace paxly {

// Runs StartDoor with the command line, then `visit`; every end (a return, DoorExit) passes
// through the exit handler and gives exit code 0.
//
// `after` (may be empty) runs once the exit handler has closed the caller's line: work for
// the sysop's side that must neither keep the caller nor reach him. It is skipped when the
// door was told to stop (SIGTERM); a hang-up of the caller's is no reason to skip it, and a
// SIGTERM while it runs is seen in `signals`. A FileIoError from it is reported on the
// console and gives the run-time error's exit status; nothing else of it changes the status.
int RunDoorProgram(int argc, char** argv, const std::function<void(DoorIo&)>& visit,
                   const std::function<void(DoorIo&, const SignalFlags&)>& after = {});

}  // namespace paxly
