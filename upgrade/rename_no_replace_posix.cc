// The POSIX side of RenameWithoutReplacing.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file_io_error.h"
#include "upgrade/rename_no_replace.h"

namespace paxly {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& from, const std::filesystem::path& to,
                       int error) {
  throw FileIoError(from.string(),
                    "rename to " + to.filename().string() + ": " + std::strerror(error));
}

}  // namespace

void RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) Fail(from, to, error);
  // A file system without the no-replace rename: a hard link fails on an existing name just
  // the same, and the old name then goes.
  if (link(from.c_str(), to.c_str()) != 0) Fail(from, to, errno);
  if (unlink(from.c_str()) != 0) Fail(from, to, errno);
}

}  // namespace paxly
