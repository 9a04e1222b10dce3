#pragma once
// The node's activity log, held open for the visit. One door runs per node (the node lock),
// so the log is opened at its first entry and kept; each entry then costs a lock, one stat()
// of the name, the write and the unlock instead of an open, a lock and a close.
//
// Kept as they were with an open per entry:
// - the lock around each entry, so that a reader holding a shared lock sees whole entries
//   and a second door on a node whose lock file could not be opened does not interleave;
// - a log the sysop removes, renames or replaces during the visit: the stat() of the name
//   shows it, and the entry goes to the file the name denotes now (created if need be);
// - an entry that cannot be written whole is cut back out (SharedFile::Append);
// - the descriptor is close-on-exec, so no child of the door holds the log.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/shared_file.h"

namespace paxly {

class ActivityLog {
 public:
  // `open` opens a log by its name, locked for appending, waiting while another holds it;
  // it throws (and does not return) when it cannot. `reporter` and `clock` govern the wait
  // for the lock of a log already open.
  using Opener = std::function<SharedFile(std::string_view name)>;
  ActivityLog(Opener open, FileProblemReporter& reporter, WaitClock& clock);

  // Appends `entry` (whole lines) to the log named `name`. Nullopt when written, else the
  // failure of the write, the file left as it was. What `open` throws goes through, and a
  // lock that stays busy is the reporter's fatal file error, as for an open.
  std::optional<std::string> Append(std::string_view name, std::string_view entry);

 private:
  // Locks the held file; its size when its name still denotes it, else nullopt and the file
  // is let go.
  std::optional<std::int64_t> LockHeld(std::string_view name);
  // Unlocks and closes the held file.
  void Drop();

  Opener open_;
  FileProblemReporter& reporter_;
  WaitClock& clock_;
  std::string name_;               // the name file_ was opened by
  std::optional<SharedFile> file_;  // unlocked between entries
};

}  // namespace paxly
