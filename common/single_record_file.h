#pragma once
// Files of one record at position 0 (SYSTEM.CFG, PREF.DAT, OLPREF.DAT, ...): the loads and the
// save the record modules share.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

// Opens `path`, reads record 0 of `record_size` bytes and closes it. A file that cannot be
// opened for any reason is fatal through `reporter`, named `fatal_name`; a file shorter than
// one record throws FileIoError.
std::vector<std::uint8_t> LoadRequiredRecord(const std::filesystem::path& path,
                                             std::size_t record_size,
                                             const std::string& fatal_name,
                                             FileProblemReporter& reporter);

// Opens `path` and reads record 0; nothing when the file has no whole record. A missing file
// is created: empty when `initial` is not given, else holding `initial` as record 0 (which is
// then returned). Any other failure throws FileIoError.
std::optional<std::vector<std::uint8_t>> LoadOrCreateRecord(
    const std::filesystem::path& path, std::size_t record_size,
    const std::optional<std::vector<std::uint8_t>>& initial);

// The same for a file that always holds a record: a missing file is created holding
// `initial` (whose size is the record size) and `initial` is returned; a file without a whole
// record throws FileIoError.
std::vector<std::uint8_t> LoadOrCreateRecord(const std::filesystem::path& path,
                                             ConstByteSpan initial);

// Writes `record` as record 0 through a temporary file renamed over the old one, keeping any
// bytes the old file held behind record 0 and the old file's mode. Throws FileIoError.
void SaveRecordZero(const std::filesystem::path& path, ConstByteSpan record);

}  // namespace paxly
