#pragma once
// Every end of a visit, orderly or forced (lost carrier, inactivity, time used up, a fatal
// file error), unwinds to the one exit handler as this exception, so that the handler's
// steps run exactly once and the program returns `code` to the BBS.

namespace paxly {

struct DoorExit {
  int code = 0;
};

}  // namespace paxly
