#pragma once
// Opening a text file that the sysop keeps in the door's directory (a list, a template, a
// display file). Only a regular file is opened: a FIFO by that name would hold the open
// until someone wrote to it, a device would never end.

#include <filesystem>
#include <fstream>
#include <optional>

namespace paxly {

// The file opened for reading, or nothing when it is missing, not a regular file or cannot
// be opened.
std::optional<std::ifstream> OpenRegularFile(const std::filesystem::path& file);

}  // namespace paxly
