#pragma once
// Files that several nodes share in the door's directory, and the wait for one another.
//
// "Write access denied to others" is realised with open file description locks over the
// whole file: a reader holds a shared lock while the file is open, a writer or appender an
// exclusive one. Meeting a conflicting lock is "held by another node". Files opened with
// Sharing::kNone take no lock and see no one else's.
//
// A lock taken on a file that another node renamed a new file over while we waited would
// guard the old, unlinked file; Open notices that the name now denotes another file and opens
// again, so a locked open always holds the file that the name denotes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "common/file_io_error.h"

namespace paxly {

enum class Access {
  kRead,       // read only
  kReadWrite,  // read and write at any position
  kAppend,     // every write goes to the end of the file
};

enum class Sharing {
  kNone,        // no lock
  kDenyWrite,   // shared lock for kRead, exclusive lock for kReadWrite and kAppend
};

enum class Creation {
  kOpenExisting,    // the file must exist
  kCreateIfMissing, // create an empty file when there is none
  kTruncate,        // create, or cut an existing file to zero length (after locking it)
  kCreateNew,       // create a file that must not exist yet (kFailed when it does)
};

// Permissions of a file this call creates (an existing file keeps its own).
enum class NewFileMode {
  kDefault,    // 0666 less the umask, like any program's new file
  kOwnerOnly,  // 0600: order, log and code files hold the callers' private data
  kOwnerWrites,  // 0644 less the umask: files of the store that others may read but never
                 // change, whatever umask the program was started with
};

struct OpenOptions {
  Access access = Access::kReadWrite;
  Sharing sharing = Sharing::kNone;
  Creation creation = Creation::kOpenExisting;
  NewFileMode new_file_mode = NewFileMode::kDefault;
};

enum class OpenStatus {
  kOpened,
  kNotFound,           // no file by that name (or a directory on the path is missing)
  kHeldByAnotherNode,  // a conflicting lock
  kNotRegularFile,     // a directory, FIFO, device or socket by that name: never opened
  kPermissionDenied,   // no permission, or a read-only file system: waiting cannot help
  kFailed,             // any other failure: no space ...
};

struct OpenResult;  // below: it holds a SharedFile

// Only regular files are opened. The open itself never waits (a FIFO in a file's place would
// hold it until someone writes to the FIFO), and anything that is not a regular file is
// refused as kNotRegularFile, so a mistaken path cannot stall or feed a program.
//
// An open file, closed by Close() or on destruction. Every failure after a successful open is
// unexpected and throws FileIoError naming the file.
class SharedFile {
 public:
  static OpenResult Open(const std::filesystem::path& path, const OpenOptions& options);

  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();  // closes quietly; call Close() to learn of a failure

  const std::filesystem::path& path() const { return path_; }
  bool is_open() const { return fd_ >= 0; }

  std::int64_t Size() const;
  // Reads exactly bytes.size() bytes at `offset`; a short read throws FileIoError.
  void ReadAt(std::int64_t offset, ByteSpan bytes) const;
  // Reads from `offset` to the end of the file.
  std::string ReadRest(std::int64_t offset) const;
  // Reads from `offset` to the end of the file, but no more than `limit` bytes: a file of
  // any size (a sparse one of terabytes) costs at most `limit` bytes of memory.
  std::string ReadUpTo(std::int64_t offset, std::size_t limit) const;
  // Writes `bytes` at `offset`; at or past the end of the file a failure cuts the file back
  // as Append does.
  void WriteAt(std::int64_t offset, ConstByteSpan bytes);
  // Writes `bytes` at the end in one go. When they cannot all be written (no space, a file
  // size limit) the file is cut back to its size before the call, so it holds the whole block
  // or none of it, and FileIoError is thrown.
  void Append(ConstByteSpan bytes);
  void Append(std::string_view text);
  // The same when the caller already knows the file's size (it holds the lock and has just
  // asked), which saves asking again.
  void Append(ConstByteSpan bytes, std::int64_t size);
  void Append(std::string_view text, std::int64_t size);
  void Truncate(std::int64_t size);
  void Sync();   // flushes the data to the disk (fsync)
  // Asks the system to start writing what was written so far to the disk, without waiting:
  // a long file written in runs then needs little more than its last run flushed by Sync().
  // Only a hint: where the system has no such call, or it fails, nothing happens.
  void StartWriteback();
  void Close();  // releases the lock; throws FileIoError when the close fails

  // For a file held open between uses (Sharing::kNone, or a locked open whose lock was given
  // back): takes the lock a kDenyWrite open of `access` takes, without waiting; false when
  // another node holds a conflicting one. Unlock gives it back and keeps the file open.
  bool TryLock(Access access);
  void Unlock();
  // The file's size when its name still denotes this open file, by one stat() of the name;
  // nullopt when the name is gone or now denotes another file (removed, renamed away, or a
  // new file renamed over it), so that a holder can open the name again.
  std::optional<std::int64_t> SizeIfStillNamed() const;

  // Last-modified time of the open file, and setting it (WCSEC.DAT follows SECLEVEL.DAT's).
  std::filesystem::file_time_type ModifiedTime() const;
  void SetModifiedTime(std::filesystem::file_time_type time);

 private:
  SharedFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  [[noreturn]] void Fail(const char* what) const;
  // After a failed write: back to `size`, quietly (the write's error is the one to report).
  void CutBack(std::int64_t size);

  std::filesystem::path path_;
  int fd_ = -1;
  // Which file the descriptor is (from the open's fstat: that never changes).
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

struct OpenResult {
  OpenStatus status = OpenStatus::kFailed;
  std::optional<SharedFile> file;  // set when status is kOpened
  std::string reason;              // the system's reason text when the open failed
};

// Flushes a directory's entries (after a rename) so that the new name survives a crash.
void SyncDirectory(const std::filesystem::path& directory);

// ---- Waiting for a file another node holds ----

// What a program shows while it waits for a busy file, and how it ends on a file it cannot
// do without. The door draws on its local console; the setup program on its own screen.
class FileProblemReporter {
 public:
  virtual ~FileProblemReporter() = default;
  // Attempt `attempt` failed: show "LOCK RETRY " and the number.
  virtual void OnLockRetry(int attempt) = 0;
  // The wait is over (taken or given up) after `attempts_shown` OnLockRetry calls, at least
  // one; the caller blanks its message where its screen asks for that.
  virtual void OnLockRetryEnd(int attempts_shown) = 0;
  // A file the program cannot do without could not be opened: show the framed error naming
  // `file` and end the program (the door throws DoorExit). Must not return; if it does, the
  // caller throws FileIoError instead.
  virtual void FatalFileError(const std::string& file) = 0;
  // The same for a file the program may not open (permissions, a read-only store), which a
  // program may name as such; by default the framed error above.
  virtual void FatalPermissionDenied(const std::string& file) { FatalFileError(file); }
};

// For a program that writes a directory nobody else uses (the demo store, benchmarks): there
// is no screen to show a retry on, and a file that cannot be opened is a plain I/O error.
class SilentFileProblemReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int) override {}
  void OnLockRetryEnd(int) override {}
  [[noreturn]] void FatalFileError(const std::string& file) override;
};

// The passing of time while waiting, so tests can run a two-minute wait in no time.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
};

class SystemWaitClock : public WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override;
  void SleepFor(std::chrono::milliseconds duration) override;
};

// One attempt is counted per this much waiting, as the screens promise ("retried every 2
// seconds")...
inline constexpr std::chrono::milliseconds kLockRetryInterval{2000};
// ...but the file is tried this often, so a node freeing it is followed at once instead of
// two seconds later. Most holders (a log entry, a record) let go within moments, so the first
// half second is watched closely; a longer wait costs no more than 20 opens a second.
inline constexpr std::chrono::milliseconds kLockFastPollInterval{10};
inline constexpr std::chrono::milliseconds kLockFastPollPeriod{500};
inline constexpr std::chrono::milliseconds kLockPollInterval{50};
// The door's limit for shared files (about 100 seconds).
inline constexpr int kDoorLockAttempts = 50;

struct LockRetryPolicy {
  int max_attempts = kDoorLockAttempts;  // attempts counted before giving up
  int first_attempt_number = 1;          // the number shown for the first failure
  // Whether the last counted attempt still gets its two seconds before the wait gives up
  // (the door's loops pause after every failure), or the wait ends as soon as it is counted.
  bool wait_after_last_attempt = true;
};

enum class RetryOutcome {
  kOpened,    // result.file holds the open file
  kNotFound,  // the file is not there; never retried
  kGaveUp,    // still busy (or failing) after max_attempts counted attempts
};

struct RetryResult {
  RetryOutcome outcome = RetryOutcome::kGaveUp;
  OpenResult last;  // the last open's result (the open file when kOpened)
};

// Calls `try_open` until it opens the file, reports kNotFound, or max_attempts attempts have
// been counted. kNotRegularFile and kPermissionDenied give up at once (waiting never makes a
// FIFO a file, nor a read-only store writable); any other failure counts as busy. The first failure is attempt
// first_attempt_number and is reported at once; each further kLockRetryInterval of waiting
// counts and reports the next attempt; between counts the open is re-tried every
// kLockFastPollInterval for the first kLockFastPollPeriod, then every kLockPollInterval. The
// wait gives up when the interval of the last counted attempt has run out, so 50 attempts
// wait about 100 seconds (or, without wait_after_last_attempt, as soon as it is counted).
RetryResult RetryWhileBusy(const std::function<OpenResult()>& try_open,
                           const LockRetryPolicy& policy, FileProblemReporter& reporter,
                           WaitClock& clock);

// The same for a plain SharedFile::Open.
RetryResult OpenWithRetry(const std::filesystem::path& path, const OpenOptions& options,
                          const LockRetryPolicy& policy, FileProblemReporter& reporter,
                          WaitClock& clock);

}  // namespace paxly
