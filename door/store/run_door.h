#pragma once
// The door's main program: one caller's visit from the BBS's start of the door until the
// caller is handed back or logged off.

#include <string>
#include <vector>

#include "common/version.h"
#include "door/link/caller_io.h"
#include "door/link/door_main.h"
#include "door/store/post_command.h"
#include "door/store/store.h"

namespace paxly {

inline constexpr char kDoorName[] = "Paxly Version " PAXLY_VERSION;

// What a run-time input/output error (an unexpected failure on a file already open) returns
// to the BBS: the visit did not end in any of its orderly ways.
inline constexpr int kRuntimeErrorExitCode = 1;

// The program's entry: wires the real line, console and clock, starts the door layer
// (StartDoor) and runs the visit; returns the exit code for the BBS, 0 for every end of a
// visit. `hooks` plug in checkout and code redemption.
int RunDoor(int argc, char** argv, StoreHooks hooks = {});

// Everything after StartDoor, on a started `io`. `params` are the command-line parameters
// after the program name. Every end unwinds as DoorExit. However it ends, what the visit
// leaves for the delivery command goes into `postings` when given.
void RunVisit(DoorIo& io, const std::vector<std::string>& params, StoreHooks hooks = {},
              VisitPostings* postings = nullptr);

// The start-up part: loads the configuration files and fills StoreState.
void InitVisit(Store& store, const std::vector<std::string>& params);

// Ends the visit when the caller's terminal shows neither ANSI nor RIP.
void RequireAnsi(Store& store);

void ClosingScreen(Store& store);

// True when BADNAMES.LST lists the caller's name; each listing is logged to FAILED.LOG.
bool IsBadName(Store& store);

// Appends a FAILED.LOG entry for `failed_entry_text`.
void LogFailure(Store& store, const std::string& failed_entry_text);

// The second parameter, upper-cased, contains "/L".
bool LocalVisitParameter(const std::vector<std::string>& params);

}  // namespace paxly
