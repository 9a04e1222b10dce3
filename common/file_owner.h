#pragma once
// The owner and group of a file, so that a whole-file rewrite (a new file renamed over the
// old one) hands the new file to whoever owned the old one. Sysops share the door's files
// between the BBS's user and their own through owner, group and mode.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace paxly {

struct FileOwnership {
  std::uint32_t user = 0;
  std::uint32_t group = 0;
};

// The owner of `file` (links followed), or nothing when it cannot be looked at.
std::optional<FileOwnership> OwnershipOf(const std::filesystem::path& file);

// Gives `file` that owner and group. Only the superuser may give a file to another user: for
// anyone else the group alone is kept when the system allows it (the saver belongs to the
// group), and else the file stays the saver's, as with any program's save.
void GiveOwnership(const std::filesystem::path& file, const FileOwnership& ownership);

}  // namespace paxly
