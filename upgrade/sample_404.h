#pragma once
// A small installation of version 4.04 to try the upgrade on: two categories of items (A with
// two, B with three) in the 1204-byte layout and a 533-byte CARD.DAT that takes Visa and
// checks through Dragon and Mastercard through a custom processor.

#include <filesystem>
#include <optional>
#include <string>

namespace paxly {

// Writes ITEMS_A.DAT, ITEMS_B.DAT and CARD.DAT into `directory`, creating the directory when
// needed. Refuses, writing nothing, when one of those files is already there (a sysop's data
// must not be replaced by a sample): the result then names it. Throws FileIoError on a
// failure to write.
std::optional<std::string> WriteSample404(const std::filesystem::path& directory);

}  // namespace paxly
