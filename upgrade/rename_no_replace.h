#pragma once
// Renaming the way the upgrade's rules expect: a rename onto an existing name fails instead
// of silently replacing that file (a .SAV left from an earlier run must never be lost).

#include <filesystem>

namespace paxly {

// Throws FileIoError naming `from` when `to` exists or the rename fails otherwise.
void RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace paxly
