#include "door/link/node_lock.h"

namespace paxly {

std::string NodeLockFileName(std::string_view node_id) {
  std::string id(node_id);
  if (id.size() < 3) id.insert(0, 3 - id.size(), '0');
  return "INUSE." + id;
}

NodeClaim NodeLock::Claim(const std::filesystem::path& door_directory, std::string_view node_id) {
  if (Held()) return NodeClaim::kHeld;
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = Sharing::kDenyWrite;  // the exclusive lock
  options.creation = Creation::kCreateIfMissing;
  options.new_file_mode = NewFileMode::kOwnerOnly;
  OpenResult opened = SharedFile::Open(door_directory / NodeLockFileName(node_id), options);
  switch (opened.status) {
    case OpenStatus::kOpened:
      file_ = std::move(opened.file);
      return NodeClaim::kHeld;
    case OpenStatus::kHeldByAnotherNode:
      return NodeClaim::kInUse;
    default:
      reason_ = opened.reason.empty() ? "not a regular file" : opened.reason;
      return NodeClaim::kNotLocked;
  }
}

}  // namespace paxly
