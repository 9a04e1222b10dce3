// The POSIX side of saved listings: the owner-only folder and file, read in one go, written
// through a temporary name and a rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/shared_listing.h"

namespace paxly {
namespace {

// An open descriptor, closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The folder, when it is a directory of the door's user and not a link to one elsewhere.
Fd OpenFolder(const std::filesystem::path& directory) {
  Fd folder(::open((directory / kSharedListingFolder).c_str(),
                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (folder.ok() && (::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid())) {
    return Fd(-1);
  }
  return folder;
}

}  // namespace

std::optional<std::string> ReadSharedListingFile(const std::filesystem::path& directory) {
  const Fd folder = OpenFolder(directory);
  if (!folder.ok()) return std::nullopt;
  const Fd file(::openat(folder.get(), kSharedListingFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!file.ok() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid() || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) >
          kSharedListingHeaderSize + kMaxSharedListingNameBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // cut short since the fstat: a rewrite is under way
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool SharedListingFolderReady(const std::filesystem::path& directory) {
  if (OpenFolder(directory).ok()) return true;
  ::mkdir((directory / kSharedListingFolder).c_str(), 0700);
  return false;
}

bool WriteSharedListingFile(const std::filesystem::path& directory, std::string_view bytes) {
  const Fd folder = OpenFolder(directory);
  if (!folder.ok()) return false;
  // Each process its own temporary, so two nodes saving at once never write into one file;
  // the last rename wins, and either file is whole.
  const std::string temporary = std::string(kSharedListingFile) + "." + std::to_string(::getpid());
  const Fd file(::openat(folder.get(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.ok()) return false;
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(file.get(), bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<std::size_t>(n);
  }
  // No flush to disk: a file torn by a crash fails its check value and is read as no listing.
  if (put != bytes.size() ||
      ::renameat(folder.get(), temporary.c_str(), folder.get(), kSharedListingFile) != 0) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace paxly
