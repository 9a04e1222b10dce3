/*
 * Opens the door's shared files, writes the activity log and ends the visit when a needed file
 * cannot be had. The open methods resolve a DOS path and pass this object to OpenWithRetry as its
 * reporter, so lock waits come back through OnLockRetry and OnLockRetryEnd. OpenLocked ends in
 * FatalBox when it gives up, and FatalBox throws DoorExit. The log itself is opened through
 * OpenShared, so FatalBox can be entered a second time from its own log entry.
 */
#include "door/screen/door_services.h"

#include <algorithm>

#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "door/link/caller_io.h"
#include "door/link/door_exit.h"
#include "door/link/screen_text.h"
#include "door/screen/calendar.h"
#include "door/screen/log_entries.h"
#include "door/screen/screen.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace paxly {
namespace {

// Below the fatal file error's box (rows 9 to 13), on the local screen only.
constexpr int kLookedForRow = 15;
constexpr std::uint8_t kLookedForAttribute = 0x07;  // light grey on black

}  // namespace

std::chrono::steady_clock::time_point DoorWaitClock::Now() {
  // The time point wraps the door clock's own count, so it compares only with others from this
  // clock, not with a real steady_clock reading.
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(clock_.Monotonic()));
}

void DoorWaitClock::SleepFor(std::chrono::milliseconds duration) { clock_.Sleep(duration); }

// The activity log receives a callback and a reporter that point at this object, so the object
// must stay at its address. wait_clock_ is declared before activity_log_ because the log takes it
// by reference.
DoorServices::DoorServices(Screen& screen, const Calendar& calendar, std::string node_id)
    : screen_(screen),
      io_(screen.Io()),
      calendar_(calendar),
      node_id_(std::move(node_id)),
      wait_clock_(calendar.TimeSource()),
      activity_log_([this](std::string_view name) { return OpenShared(name); }, *this,
                    wait_clock_) {}

// Built anew for each entry, so a SetNodeId during the visit moves the next entry to the new
// node's log.
std::string DoorServices::LogName() const { return GuestLogName(node_id_); }

std::filesystem::path DoorServices::Resolve(std::string_view path) const {
  return MapDosPath(path, [this](const std::string& name) { return io_.LookupEnv(name); },
                    io_.DoorDirectory());
}

SharedFile DoorServices::OpenShared(std::string_view path, NewFileMode new_file_mode) {
  return OpenLocked(path, {Access::kAppend, Sharing::kDenyWrite, Creation::kCreateIfMissing,
                           new_file_mode});
}

std::optional<SharedFile> DoorServices::TryOpenShared(std::string_view path,
                                                      std::string& reason) {
  // No outcome here leads to FatalBox; the caller gets nullopt and decides what to do.
  RetryResult result = OpenWithRetry(
      Resolve(path),
      {Access::kAppend, Sharing::kDenyWrite, Creation::kCreateIfMissing, NewFileMode::kOwnerOnly},
      LockRetryPolicy{}, *this, wait_clock_);
  if (result.outcome == RetryOutcome::kOpened) return std::move(*result.last.file);
  reason = result.last.reason.empty() ? "cannot be opened" : result.last.reason;
  return std::nullopt;
}

SharedFile DoorServices::OpenLocked(std::string_view path, const OpenOptions& options) {
  RetryResult result =
      OpenWithRetry(Resolve(path), options, LockRetryPolicy{}, *this, wait_clock_);
  switch (result.outcome) {
    case RetryOutcome::kOpened:
      return std::move(*result.last.file);
    case RetryOutcome::kNotFound:
      // With kOpenExisting the file itself is missing, which is fatal. With a creating mode its
      // directory is missing, as for NOSUCHDIR\PAXLY.LOG, and the caller gets a FileIoError it can
      // catch.
      if (options.creation == Creation::kOpenExisting) break;
      throw FileIoError(std::string(path), "cannot create the file: " + result.last.reason);
    case RetryOutcome::kGaveUp:
      break;
  }
  FatalBox(std::string(path), result.last.status == OpenStatus::kPermissionDenied);
}

void DoorServices::LogActivity(std::string_view text, bool indent) {
  // Entries take texts from files and from the caller (names, profiles, categories); a
  // control character among them would reach whoever reads the log on a terminal.
  const std::optional<std::string> failure = activity_log_.Append(
      LogName(), BlankedControls(indent ? EventEntry(text) : std::string(text)) + "\r\n");
  // Told on the console directly: WarnSysop would call LogActivity again for the log that just
  // failed.
  if (failure) io_.LocalConsole().LocalMessage(*failure);
}

void DoorServices::WarnSysop(std::string_view text) {
  // The console comes first, since the log entry may have to wait for a lock.
  io_.LocalConsole().LocalMessage(std::string(text));
  LogActivity(text, true);
}

void DoorServices::FatalFileError(const std::string& path) { FatalBox(path); }

void DoorServices::FatalPermissionDenied(const std::string& path) { FatalBox(path, true); }

void DoorServices::FatalBox(const std::string& path, bool permission_denied) {
  io_.SetColor(kLightGrey, kBlack);
  io_.ClearScreen();
  screen_.DrawBox(10, 70, 9, 13, kYellow, kBlack, kBoxSingle, "", false);
  io_.MoveCursor(23, 10);
  io_.SendText(permission_denied ? " ERROR!! permission denied for" : " ERROR!! can not find the file!");
  io_.MoveCursor(23, 12);
  io_.SendText("    Please inform the SysOp!");
  io_.SetColor(kWhite, kDarkGrey);
  // Centres on column 40: nine characters start at 40 - 4 = 36. Paths of 80 or more would start at
  // column 0 or less, hence the floor of 1.
  io_.MoveCursor(std::max(1, 40 - static_cast<int>(path.size() / 2)), 11);
  io_.SendText(path);
  io_.MoveCursor(1, 22);
  io_.SetColor(kLightGrey, kBlack);
  const std::string entry = "Critical Error during access/creation of file: " + path +
                            (permission_denied ? " (permission denied)" : "");
  // The sysop is told where on this system the file was looked for (a DOS path goes through
  // the drive mapping and a case-insensitive match): below the box on the local screen and in
  // the console messages. The caller sees only the box.
  const std::string looked_for = Resolve(path).string();
  if (looked_for != path) {
    const std::string line = ("looked for " + looked_for).substr(0, kScreenColumns);
    io_.LocalTextAt(std::max(1, 41 - static_cast<int>(line.size() / 2)), kLookedForRow, line,
                    kLookedForAttribute);
  }
  io_.NoteForSysop(looked_for == path ? entry : entry + " (looked for " + looked_for + ")");
  io_.Pause(5000);
  // Logging a failure of the log would try the same file again and come back here without end.
  if (!IsActivityLog(path)) LogActivity(entry, true);
  throw DoorExit{0};
}

bool DoorServices::IsActivityLog(std::string_view path) const {
  std::error_code ignored;
  const std::filesystem::path a = Resolve(path);
  const std::filesystem::path b = Resolve(LogName());
  // equivalent() fails when neither file exists, so the path comparisons decide then; it catches
  // two names for one existing file.
  return a == b || std::filesystem::equivalent(a, b, ignored) ||
         NamesEqualIgnoringCase(a.lexically_normal().string(), b.lexically_normal().string());
}

void DoorServices::OnLockRetry(int attempt) {
  LocalScreen& local = io_.Screen();
  // Saved at the first attempt only; later the cells already hold the counter.
  if (covered_.empty()) {
    for (int c = 0; c < kLockRetryWidth; ++c) {
      covered_.push_back(local.At(kLockRetryColumn + c, kLockRetryRow));
    }
  }
  const std::string text = "LOCK RETRY " + std::to_string(attempt);
  io_.LocalTextAt(kLockRetryColumn, kLockRetryRow, text, kLockRetryAttribute);
  io_.NoteForSysop(text);
  io_.Flush();
}

void DoorServices::OnLockRetryEnd(int) {
  // The counter is the sysop's alone: give the door window its cells back.
  LocalScreen& local = io_.Screen();
  for (std::size_t c = 0; c < covered_.size(); ++c) {
    local.SetCell(kLockRetryColumn + static_cast<int>(c), kLockRetryRow, covered_[c]);
  }
  // Emptying this makes the next wait save the row afresh.
  covered_.clear();
  io_.Flush();
}

}  // namespace paxly
