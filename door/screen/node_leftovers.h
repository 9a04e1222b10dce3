#pragma once
// A rewrite of a node work file goes through a temporary beside it ("USERREC.BIN.tmp" and six
// hex digits); a door killed half-way leaves that temporary in the node directory for ever.
// Only this node's door writes its node files, so at the start of a visit any such leftover
// is a crashed rewrite of ours and can go.

#include "door/screen/wildcat_node.h"

namespace paxly {

// Removes the leftover temporaries of the node's work files. Quiet: a leftover that cannot
// be removed is no reason to refuse the caller.
void RemoveNodeLeftovers(const NodeLocation& node);

}  // namespace paxly
