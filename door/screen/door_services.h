#pragma once
// The door's file services: the shared open-for-append that waits for a file another node
// holds (with "LOCK RETRY " and the attempt number on the local console only), the activity
// log GUESTLOG.<node id>, and the fatal file error that ends the visit.
//
// DoorServices is also the door's FileProblemReporter, so the record loaders of common/
// show their lock waits and fatal errors the same way.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_file.h"
#include "door/screen/activity_log.h"
#include "platform/local_screen.h"

namespace paxly {

class Calendar;
class Clock;
class DoorIo;
class Screen;

// Where the retry counter goes on the local console, and in which colours.
inline constexpr int kLockRetryColumn = 1;
inline constexpr int kLockRetryRow = 19;
inline constexpr std::uint8_t kLockRetryAttribute = 0x70;  // black on light grey
inline constexpr int kLockRetryWidth = 20;

// common/'s waits on the door's clock, so faketime and the fake clock govern them.
class DoorWaitClock : public WaitClock {
 public:
  explicit DoorWaitClock(Clock& clock) : clock_(clock) {}
  std::chrono::steady_clock::time_point Now() override;
  void SleepFor(std::chrono::milliseconds duration) override;

 private:
  Clock& clock_;
};

class DoorServices : public FileProblemReporter {
 public:
  // `node_id` is the text of WCNODEID (it may be set later, once it has been checked).
  DoorServices(Screen& screen, const Calendar& calendar, std::string node_id = "");

  void SetNodeId(std::string node_id) { node_id_ = std::move(node_id); }
  const std::string& NodeId() const { return node_id_; }
  // "GUESTLOG." and the node id padded to three digits.
  std::string LogName() const;

  // Opens `path` (a DOS path, relative ones under the door's directory, matched
  // case-insensitively) for appending with write access denied to other nodes, creating it
  // when missing (owner-only unless asked otherwise). Waits up to 50 attempts two seconds
  // apart while another node holds it; then the fatal file error. A file that cannot be
  // created at all (its directory is missing) throws FileIoError.
  SharedFile OpenShared(std::string_view path, NewFileMode new_file_mode = NewFileMode::kOwnerOnly);
  // The same wait for what a caller has paid for, which must not end the visit half-way:
  // nullopt, with the system's reason in `reason`, when the file stays busy after the
  // attempts or cannot be opened at all.
  std::optional<SharedFile> TryOpenShared(std::string_view path, std::string& reason);
  // The same wait with any access (a record file read and rewritten in place, say). A file
  // that must exist and does not is a fatal file error.
  SharedFile OpenLocked(std::string_view path, const OpenOptions& options);

  // One line in the activity log, indented as an event entry when asked. A log that cannot
  // be written (a full disk) is told on the local console and does not end the visit. The
  // log stays open between entries (ActivityLog).
  void LogActivity(std::string_view text, bool indent);
  // A problem only the sysop may see: on the local console (standard error when headless)
  // and in the activity log, as far as either can be written.
  void WarnSysop(std::string_view text);

  // The critical-error box naming `path`, an entry in the activity log (unless the failing
  // file is the log itself), and the end of the visit (throws DoorExit).
  [[noreturn]] void FatalFileError(const std::string& path) override;
  // The same box saying the file may not be opened (a read-only store, its permissions).
  [[noreturn]] void FatalPermissionDenied(const std::string& path) override;

  void OnLockRetry(int attempt) override;
  void OnLockRetryEnd(int attempts_shown) override;

  std::filesystem::path Resolve(std::string_view path) const;

 private:
  bool IsActivityLog(std::string_view path) const;
  [[noreturn]] void FatalBox(const std::string& path, bool permission_denied = false);

  Screen& screen_;
  DoorIo& io_;
  const Calendar& calendar_;
  std::string node_id_;
  DoorWaitClock wait_clock_;
  ActivityLog activity_log_;
  // What the retry counter covered on the local console, put back when the wait is over.
  std::vector<Cell> covered_;
};

}  // namespace paxly
