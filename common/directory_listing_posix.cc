// The POSIX side of directory listings: stat(), readdir() and the real-time clock.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>

#include "common/directory_listing.h"

namespace paxly {
namespace {

std::int64_t Ns(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<DirectoryStamp> StatDirectory(const std::filesystem::path& directory) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return DirectoryStamp{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino), Ns(st.st_mtim), Ns(st.st_ctim)};
}

bool ReadDirectoryNames(const std::filesystem::path& directory, DirectoryListing& listing) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    listing.Add(entry->d_name);
  }
  ::closedir(dir);
  return true;
}

std::int64_t RealTimeNs() {
  // The clock file times are stamped from; a clock faked for tests (faketime) fakes file
  // times too.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

}  // namespace paxly
