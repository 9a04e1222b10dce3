#pragma once
// The door's side of the Wildcat! node interface: the notice for a node without WCNODEID,
// and reading the node's door.sys into the caller's terminal flags.

#include "door/screen/wildcat_node.h"

namespace paxly {

class DoorIo;
class Screen;

// Shown when WCNODEID is not set; ends the visit (throws DoorExit).
[[noreturn]] void NodeIdNotice(Screen& screen);

// The node id from WCNODEID. It names the node's files and work directory, so an id that is
// empty or would step outside them (a path separator, "..") counts as not set: the notice
// is shown and the visit ends.
std::string RequireNodeId(Screen& screen);

// ReadNodeDoorSys, then "GR" turns ANSI on, "RIP" turns RIP and ANSI on and sends the RIP
// scene; any other mode leaves the flags as the drop file set them.
NodeDoorSys ReadNodeDoorSys(DoorIo& io, const NodeLocation& node, NodeAccount& account,
                            FileProblemReporter& reporter);

}  // namespace paxly
