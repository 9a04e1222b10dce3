#pragma once
// The file steps of the upgrade, one old file at a time.

#include <filesystem>
#include <optional>
#include <string>

namespace paxly {

// Why the layouts of the old files forbid an upgrade, naming the first file that is not in
// the 4.04 layout; nothing when every present file is. Touches nothing.
std::optional<std::string> FindLayoutProblem(const std::filesystem::path& directory);

enum class ConvertOutcome {
  kConverted,
  kOldFileMissing,  // the renamed old file could not be opened again
};

// ITEMS_<letter>.DAT: made to exist (an empty file when missing), renamed to
// ITEMS_<letter>.SAV, and written anew with every old record converted. Input/output failures
// throw FileIoError naming the file.
ConvertOutcome ConvertItemFile(const std::filesystem::path& directory, char letter);

// CARD.DAT: renamed to CARD.SAV (a missing CARD.DAT fails there) and written anew from the
// old record. Input/output failures throw FileIoError naming the file.
ConvertOutcome ConvertCardFile(const std::filesystem::path& directory);

}  // namespace paxly
