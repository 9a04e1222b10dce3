#pragma once
// Every end of a visit, orderly or forced (lost carrier, inactivity, time used up, a fatal
// file error), unwinds to the one exit handler as this exception, so that the handler's
// steps run exactly once and the program returns `code` to the BBS.

namespace paxly {

struct DoorExit {
  int code = 0;
};

// A start turned away because another door holds the node: the board can tell it from a
// visit (0) and from a run-time error (1).
inline constexpr int kNodeInUseExitCode = 3;

}  // namespace paxly
