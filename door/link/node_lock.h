#pragma once
// One door per node id. A door left running after its caller is gone (a board that cannot
// tell it so) and the next caller's door on the same node would share the node's files: the
// activity log interleaved, two callers' receipts and work files mixed. So each visit holds
// an exclusive lock on the node's lock file from before it touches any file of the node until
// the program ends; the kernel lets go of it when the program dies, so a crash leaves no
// stale claim. The lock file is never removed (removing it would let two doors lock two
// different files of one name).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/shared_file.h"

namespace paxly {

// "INUSE." and the node id padded to three digits as in GUESTLOG.<id>, so that "1" and
// "001", which share GUESTLOG.001, are one node here too.
std::string NodeLockFileName(std::string_view node_id);

enum class NodeClaim {
  kHeld,       // this visit has the node
  kInUse,      // another door holds it
  kNotLocked,  // the lock file could not be opened (Reason() says why): no claim either way
};

class NodeLock {
 public:
  // One try, never a wait; a lock already held is kept.
  NodeClaim Claim(const std::filesystem::path& door_directory, std::string_view node_id);
  bool Held() const { return file_.has_value(); }
  const std::string& Reason() const { return reason_; }

 private:
  std::optional<SharedFile> file_;
  std::string reason_;
};

}  // namespace paxly
