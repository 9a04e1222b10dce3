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
int RunDoorProgram(int argc, char** argv, const std::function<void(DoorIo&)>& visit);

}  // namespace paxly
