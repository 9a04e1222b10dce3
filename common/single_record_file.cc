/*
 * Reads and replaces the record at the start of a file. The loads open the file through RecordFile
 * and share one helper that reads and closes; they differ in whether a missing or short file is
 * fatal, created or an error. The save first collects what lies behind the record, then writes
 * record and remainder to a replacement file.
 */
#include "common/single_record_file.h"

#include "common/atomic_file.h"
#include "common/file_io_error.h"
#include "common/missing_file.h"
#include "common/record_file.h"

namespace paxly {
namespace {

// Closes the file before returning, so a caller holds no lock between loading a record and saving
// it later.
std::vector<std::uint8_t> ReadRecordZero(RecordFile& file) {
  file.Seek(0);
  std::vector<std::uint8_t> record = file.Read();
  file.Close();
  return record;
}

}  // namespace

std::vector<std::uint8_t> LoadRequiredRecord(const std::filesystem::path& path,
                                             std::size_t record_size,
                                             const std::string& fatal_name,
                                             FileProblemReporter& reporter) {
  auto opened = RecordFile::Open(path, record_size, Access::kRead);
  // This call must not return, because the next line uses the file without another check.
  if (!opened.file) EndWithFatalFileError(reporter, fatal_name, "open: " + opened.reason);
  return ReadRecordZero(*opened.file);
}

std::optional<std::vector<std::uint8_t>> LoadOrCreateRecord(
    const std::filesystem::path& path, std::size_t record_size,
    const std::optional<std::vector<std::uint8_t>>& initial) {
  auto opened = RecordFile::Open(path, record_size, Access::kRead);
  if (opened.status == OpenStatus::kNotFound) {
    if (initial) {
      RewriteFile(path, ConstByteSpan(*initial));
      return initial;
    }
    OpenOptions options;
    // Unlike a truncating create, this keeps the contents of a file that another node made since
    // the open above failed.
    options.creation = Creation::kCreateIfMissing;
    OpenResult created = SharedFile::Open(path, options);
    if (!created.file) throw FileIoError(path.string(), "create: " + created.reason);
    created.file->Close();
    return std::nullopt;
  }
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  if (opened.file->Count() == 0) {
    opened.file->Close();
    return std::nullopt;
  }
  return ReadRecordZero(*opened.file);
}

std::vector<std::uint8_t> LoadOrCreateRecord(const std::filesystem::path& path,
                                             ConstByteSpan initial) {
  const auto record = LoadOrCreateRecord(
      path, initial.size(), std::vector<std::uint8_t>(initial.begin(), initial.end()));
  // Only an existing file without a whole record gets here, since a missing one has just been
  // created from `initial`.
  if (!record) throw FileIoError(path.string(), "read past end of file at record 0");
  return *record;
}

void SaveRecordZero(const std::filesystem::path& path, ConstByteSpan record) {
  std::string tail;
  OpenOptions options;
  options.access = Access::kRead;
  OpenResult old = SharedFile::Open(path, options);
  if (old.file) {
    // For a 2574-byte record and a 2600-byte file this keeps the last 26 bytes. A missing file
    // leaves the tail empty.
    tail = old.file->ReadRest(static_cast<std::int64_t>(record.size()));
    old.file->Close();
  } else if (old.status != OpenStatus::kNotFound) {
    // Stops before anything is written: going on without having read the old file would drop its
    // tail.
    throw FileIoError(path.string(), "open: " + old.reason);
  }
  AtomicFile rewrite = AtomicFile::Begin(path);
  rewrite.Write(record);
  rewrite.Write(tail);
  // The new contents take over the name only here, so a failed write above leaves the old file in
  // place.
  rewrite.Commit();
}

}  // namespace paxly
