/*
 * Opens the existing file under a lock, retrying as the policy says, and runs the caller's save
 * while that handle is held. A file that stays busy is the one outcome that stops the save.
 */
#include "setup/kit/locked_save.h"

#include <string>

#include "common/dos_path.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {

bool SaveUnderLock(Kit& kit, const std::filesystem::path& directory, std::string_view name,
                   const std::function<void()>& save, LockRetryPolicy policy) {
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = Sharing::kDenyWrite;
  options.creation = Creation::kOpenExisting;
  const std::filesystem::path path = FindInDirectory(directory, name);
  RetryResult held = OpenWithRetry(path, options, policy, kit.Reporter(), kit.FileWaitClock());
  if (held.outcome == RetryOutcome::kGaveUp) {
    FlashFor(kit, " " + std::string(name) + " is in use by another node: not saved! ", true,
             kLockErrorPause);
    return false;
  }
  save();  // the rename replaces the file while we hold the old one's lock
  // There is no handle when the file did not exist; the save then ran without a lock.
  if (held.last.file) held.last.file->Close();
  return true;
}

}  // namespace paxly::setup
