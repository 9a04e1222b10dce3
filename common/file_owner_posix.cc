// The POSIX side of file ownership: stat and chown.
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_owner.h"

namespace paxly {

std::optional<FileOwnership> OwnershipOf(const std::filesystem::path& file) {
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return FileOwnership{static_cast<std::uint32_t>(info.st_uid),
                       static_cast<std::uint32_t>(info.st_gid)};
}

void GiveOwnership(const std::filesystem::path& file, const FileOwnership& ownership) {
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) return;
  if (info.st_uid == ownership.user && info.st_gid == ownership.group) return;
  if (::chown(file.c_str(), ownership.user, ownership.group) == 0) return;
  // Not allowed to give the file away: the group may still be ours to give.
  (void)::chown(file.c_str(), static_cast<uid_t>(-1), ownership.group);
}

}  // namespace paxly
