// The POSIX side of shared files: descriptors, open file description locks, fsync.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "common/shared_file.h"

namespace paxly {
namespace {

// A locked open starts again at once when the name moved to another file between the open
// and the lock (another node renamed a rewrite over it). That repeats only while nodes keep
// rewriting, so after a few rounds the file is reported busy and the caller's retry waits.
constexpr int kMaxReopenRounds = 8;

std::string ErrorText(int error) { return std::strerror(error); }

int OpenFlags(const OpenOptions& options) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (options.access) {
    case Access::kRead: flags |= O_RDONLY; break;
    case Access::kReadWrite: flags |= O_RDWR; break;
    case Access::kAppend: flags |= O_WRONLY | O_APPEND; break;
  }
  // Truncation waits until the lock is held, so a busy file is never cut under its holder.
  if (options.creation != Creation::kOpenExisting) flags |= O_CREAT;
  if (options.creation == Creation::kCreateNew) flags |= O_EXCL;
  return flags;
}

mode_t CreationMode(NewFileMode mode) {
  switch (mode) {
    case NewFileMode::kOwnerOnly: return 0600;
    case NewFileMode::kOwnerWrites: return 0644;
    case NewFileMode::kDefault: break;
  }
  return 0666;
}

OpenResult NotRegular() {
  OpenResult result;
  result.status = OpenStatus::kNotRegularFile;
  result.reason = "not a regular file";
  return result;
}

// After a failed open: whether the name denotes something other than a regular file (a FIFO
// without a reader, opened for writing, fails with ENXIO; a directory with EISDIR).
bool NamesNonRegular(const std::filesystem::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

OpenResult OpenFailure(int error) {
  OpenResult result;
  result.reason = ErrorText(error);
  result.status = (error == ENOENT || error == ENOTDIR) ? OpenStatus::kNotFound
                                                        : OpenStatus::kFailed;
  if (error == EACCES || error == EPERM || error == EROFS) {
    result.status = OpenStatus::kPermissionDenied;
  }
  return result;
}

// 0 when locked, else the errno of the failure.
int LockWholeFile(int fd, Access access) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = access == Access::kRead ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however it grows
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// 0 when unlocked, else the errno of the failure.
int UnlockWholeFile(int fd) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// The status of what `path` names when it is the file of `device` and `inode`.
std::optional<struct stat> NamedFile(const std::filesystem::path& path, std::uint64_t device,
                                     std::uint64_t inode) {
  struct stat by_name;
  if (stat(path.c_str(), &by_name) != 0) return std::nullopt;
  if (by_name.st_dev != device || by_name.st_ino != inode) return std::nullopt;
  return by_name;
}

}  // namespace

OpenResult SharedFile::Open(const std::filesystem::path& path, const OpenOptions& options) {
  for (int round = 0; round < kMaxReopenRounds; ++round) {
    const int fd = ::open(path.c_str(), OpenFlags(options), CreationMode(options.new_file_mode));
    if (fd < 0) {
      const int error = errno;
      if (error != ENOENT && error != ENOTDIR && NamesNonRegular(path)) return NotRegular();
      return OpenFailure(error);
    }
    SharedFile file(path, fd);
    struct stat info;
    if (fstat(fd, &info) != 0) return OpenFailure(errno);
    file.device_ = info.st_dev;
    file.inode_ = info.st_ino;
    if (!S_ISREG(info.st_mode)) return NotRegular();
    // Reads and writes of a regular file wait as they always do. F_SETFL sets only the
    // status flags (O_APPEND, O_NONBLOCK, ...), so the open's own flags less O_NONBLOCK are
    // the ones to set, without asking for them first.
    if (fcntl(fd, F_SETFL, OpenFlags(options) & ~O_NONBLOCK) != 0) return OpenFailure(errno);
    if (options.sharing == Sharing::kDenyWrite) {
      const int error = LockWholeFile(fd, options.access);
      if (error == EAGAIN || error == EACCES) {
        OpenResult result;
        result.status = OpenStatus::kHeldByAnotherNode;
        result.reason = "held by another node";
        return result;
      }
      if (error != 0) return OpenFailure(error);
      if (!NamedFile(path, file.device_, file.inode_)) continue;
    }
    if (options.creation == Creation::kTruncate && ::ftruncate(fd, 0) != 0) {
      return OpenFailure(errno);
    }
    OpenResult result;
    result.status = OpenStatus::kOpened;
    result.file.emplace(std::move(file));
    return result;
  }
  OpenResult result;
  result.status = OpenStatus::kHeldByAnotherNode;
  result.reason = "being rewritten by another node";
  return result;
}

SharedFile::SharedFile(SharedFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      device_(other.device_),
      inode_(other.inode_) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SharedFile::Fail(const char* what) const {
  throw FileIoError(path_.string(), std::string(what) + ": " + ErrorText(errno));
}

std::int64_t SharedFile::Size() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) Fail("size");
  return info.st_size;
}

void SharedFile::ReadAt(std::int64_t offset, ByteSpan bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read");
    if (n == 0) throw FileIoError(path_.string(), "read past end of file");
    done += static_cast<std::size_t>(n);
  }
}

std::string SharedFile::ReadRest(std::int64_t offset) const {
  const std::int64_t size = Size();
  if (offset >= size) return {};
  std::string text(static_cast<std::size_t>(size - offset), '\0');
  ReadAt(offset, ByteSpan(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  return text;
}

std::string SharedFile::ReadUpTo(std::int64_t offset, std::size_t limit) const {
  std::string text;
  char buffer[64 * 1024];
  while (text.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - text.size());
    const ssize_t n = ::pread(fd_, buffer, want,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(text.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read");
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void SharedFile::WriteAt(std::int64_t offset, ConstByteSpan bytes) {
  // A write at the end is an append, and like Append leaves the whole block or none of it.
  const std::int64_t old_size = Size();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (offset >= old_size) CutBack(old_size);
      errno = error;
      Fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
}

void SharedFile::CutBack(std::int64_t size) {
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0 && errno == EINTR) {
  }
}

void SharedFile::Append(ConstByteSpan bytes) { Append(bytes, Size()); }

void SharedFile::Append(ConstByteSpan bytes, std::int64_t old_size) {
  // A block that cannot be written whole (a full disk, a size limit) is taken back out, so
  // the file ends as it did before and the next block is not glued onto half of this one.
  // The appender holds the file's exclusive lock, so its end is this block's start.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (done > 0) CutBack(old_size);
      errno = error;
      Fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
}

void SharedFile::Append(std::string_view text) {
  Append(ConstByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SharedFile::Append(std::string_view text, std::int64_t size) {
  Append(ConstByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), size);
}

bool SharedFile::TryLock(Access access) {
  const int error = LockWholeFile(fd_, access);
  if (error == EAGAIN || error == EACCES) return false;
  if (error != 0) {
    errno = error;
    Fail("lock");
  }
  return true;
}

void SharedFile::Unlock() {
  const int error = UnlockWholeFile(fd_);
  if (error == 0) return;
  errno = error;
  Fail("unlock");
}

std::optional<std::int64_t> SharedFile::SizeIfStillNamed() const {
  const std::optional<struct stat> named = NamedFile(path_, device_, inode_);
  if (!named) return std::nullopt;
  return named->st_size;
}

void SharedFile::Truncate(std::int64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("truncate");
}

void SharedFile::Sync() {
  if (::fsync(fd_) != 0) Fail("flush");
}

void SharedFile::StartWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void SharedFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) Fail("close");
}

void SyncDirectory(const std::filesystem::path& directory) {
  const std::filesystem::path name = directory.empty() ? "." : directory;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw FileIoError(name.string(), "open directory: " + ErrorText(errno));
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot
  const int error = errno;
  ::close(fd);
  if (!synced) throw FileIoError(name.string(), "flush directory: " + ErrorText(error));
}

}  // namespace paxly
