#include "door/screen/activity_log.h"

#include <utility>

#include "common/file_io_error.h"

namespace paxly {

ActivityLog::ActivityLog(Opener open, FileProblemReporter& reporter, WaitClock& clock)
    : open_(std::move(open)), reporter_(reporter), clock_(clock) {}

std::optional<std::string> ActivityLog::Append(std::string_view name, std::string_view entry) {
  std::optional<std::int64_t> size;
  if (file_ && name == name_) size = LockHeld(name);
  if (!size) {
    file_.reset();
    file_ = open_(name);  // locked
    name_ = name;
  }
  try {
    if (size) {
      file_->Append(entry, *size);
    } else {
      file_->Append(entry);
    }
    file_->Unlock();
  } catch (const FileIoError& error) {
    Drop();  // the next entry opens the log again
    return std::string(error.what());
  }
  return std::nullopt;
}

std::optional<std::int64_t> ActivityLog::LockHeld(std::string_view name) {
  try {
    RetryResult waited = RetryWhileBusy(
        [this] {
          OpenResult result;
          result.status = file_->TryLock(Access::kAppend) ? OpenStatus::kOpened
                                                          : OpenStatus::kHeldByAnotherNode;
          return result;
        },
        LockRetryPolicy{}, reporter_, clock_);
    if (waited.outcome != RetryOutcome::kOpened) {
      file_.reset();  // never locked
      reporter_.FatalFileError(std::string(name));
      throw FileIoError(std::string(name), "held by another node");
    }
    // Asked under the lock, so the size is the end this entry starts at.
    std::optional<std::int64_t> size = file_->SizeIfStillNamed();
    if (!size) Drop();
    return size;
  } catch (const FileIoError&) {
    if (!file_) throw;  // the reporter's own failure above
    file_.reset();      // a descriptor that cannot be locked: open the name afresh
    return std::nullopt;
  }
}

void ActivityLog::Drop() {
  // The lock belongs to the open file description, which a child between its fork and its
  // exec shares; so it is given back in so many words rather than left to the close.
  try {
    file_->Unlock();
  } catch (const FileIoError&) {
  }
  file_.reset();
}

}  // namespace paxly
