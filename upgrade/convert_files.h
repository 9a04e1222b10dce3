#pragma once
// The file steps of the upgrade, one old file at a time.

#include <filesystem>
#include <optional>
#include <string>

namespace paxly {

// Why the layouts of the old files forbid an upgrade, naming the first file that is not in
// the 4.04 layout; nothing when every present file is (or was converted by an earlier run
// that was stopped). Touches nothing.
std::optional<std::string> FindLayoutProblem(const std::filesystem::path& directory);

enum class ConvertOutcome {
  kConverted,
  kAlreadyConverted,  // an earlier run that was stopped had finished this file
};

// Each file is converted so that no moment of the run can lose it: the new file is written
// whole under a temporary name and flushed; then the old file gets its .SAV name as a second
// name, and the new file is renamed over the old name. Stopped anywhere (a full disk, a kill),
// the old name holds the old file or the new one, with the old one under .SAV; the next run
// removes the temporary, converts what is still old and leaves what is done. Files in the
// 4.04 layout already named .SAV only count as this file's old contents when the file beside
// them is their conversion, or their copy; any other .SAV stops the run, unchanged.

// ITEMS_<letter>.DAT (made to exist, empty, when missing), kept as ITEMS_<letter>.SAV.
// Input/output failures throw FileIoError naming the file.
ConvertOutcome ConvertItemFile(const std::filesystem::path& directory, char letter);

// CARD.DAT, kept as CARD.SAV; a missing CARD.DAT is an input/output error naming it.
ConvertOutcome ConvertCardFile(const std::filesystem::path& directory);

}  // namespace paxly
