/*
 * Reads and writes a file as a row of equal-sized records by turning a record number into a byte
 * offset for SharedFile. Read and Write work at position_, which Seek sets and each completed
 * transfer moves on by one. Bytes left over after the last whole record are not counted. Two
 * helpers rename and delete files and report failures as FileIoError.
 */
#include "common/record_file.h"

#include <filesystem>
#include <system_error>

namespace paxly {
namespace {

void CheckRecordSize(std::size_t size) {
  // Count() divides by the size, so zero must not get through.
  if (size == 0 || size > kMaxRecordSize) {
    throw std::invalid_argument("record size " + std::to_string(size));
  }
}

}  // namespace

RecordOpenResult RecordFile::Open(const std::filesystem::path& path, std::size_t record_size,
                                  Access access, Sharing sharing) {
  CheckRecordSize(record_size);
  OpenOptions options;
  options.access = access == Access::kAppend ? Access::kReadWrite : access;
  options.sharing = sharing;
  OpenResult opened = SharedFile::Open(path, options);
  RecordOpenResult result;
  result.status = opened.status;
  result.reason = std::move(opened.reason);
  // A failed open leaves file empty and is reported through status and reason, not thrown, so
  // callers can treat a missing file as normal.
  if (opened.file) result.file.emplace(std::move(*opened.file), record_size);
  return result;
}

RecordFile RecordFile::Create(const std::filesystem::path& path, std::size_t record_size,
                              Sharing sharing, NewFileMode new_file_mode) {
  // Checked before the open, since kTruncate would empty an existing file even when the size is
  // then refused.
  CheckRecordSize(record_size);
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = sharing;
  options.creation = Creation::kTruncate;
  options.new_file_mode = new_file_mode;
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) throw FileIoError(path.string(), "create: " + opened.reason);
  return RecordFile(std::move(*opened.file), record_size);
}

RecordFile::RecordFile(SharedFile file, std::size_t record_size)
    : file_(std::move(file)), record_size_(record_size) {
  CheckRecordSize(record_size);
}

std::int64_t RecordFile::Count() const {
  return file_.Size() / static_cast<std::int64_t>(record_size_);
}

// Positions at or past the end are accepted; the next Read there throws, while a Write at Count()
// appends.
void RecordFile::Seek(std::int64_t record) {
  if (record < 0) throw FileIoError(path().string(), "seek to record " + std::to_string(record));
  position_ = record;
}

bool RecordFile::Eof() const { return position_ >= Count(); }

void RecordFile::Read(ByteSpan record) {
  if (record.size() != record_size_) {
    throw std::invalid_argument("record buffer of " + std::to_string(record.size()) + " bytes");
  }
  // A partial record at the end of the file is not a record: reading it is an error.
  if (Eof()) {
    throw FileIoError(path().string(), "read past end of file at record " +
                                           std::to_string(position_));
  }
  // Record 2 of 13-byte records starts at byte 26. If this throws, position_ stays where it was.
  file_.ReadAt(position_ * static_cast<std::int64_t>(record_size_), record);
  ++position_;
}

std::vector<std::uint8_t> RecordFile::Read() {
  std::vector<std::uint8_t> record(record_size_);
  Read(record);
  return record;
}

void RecordFile::Write(ConstByteSpan record) {
  if (record.size() != record_size_) {
    throw std::invalid_argument("record of " + std::to_string(record.size()) + " bytes");
  }
  file_.WriteAt(position_ * static_cast<std::int64_t>(record_size_), record);
  ++position_;
}

void RecordFile::Close() { file_.Close(); }

void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw FileIoError(from.string(), "rename to " + to.string() + ": " + error.message());
}

void DeleteFile(const std::filesystem::path& path) {
  std::error_code error;
  // remove returns false without an error for a missing file; both cases throw here, each with its
  // own text.
  if (!std::filesystem::remove(path, error) || error) {
    throw FileIoError(path.string(),
                      "delete: " + (error ? error.message() : std::string("no such file")));
  }
}

}  // namespace paxly
