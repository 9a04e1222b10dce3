#pragma once
// Typed record files: a plain sequence of fixed-size records, no header, no trailer.
//
// Record k (from 0) starts at byte k * size. The record count is the file length divided by
// the record size, rounded down: a trailing partial record is never read. A record is read
// or written whole at the current record position; every access opens the file, does its
// work and closes it again.
//
// Opening reports "not found" apart from every other failure (a lock included). Once a file
// is open, any failure, and reading at or past the end, is unexpected and throws FileIoError
// naming the file and the reason.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/file_io_error.h"
#include "common/shared_file.h"

namespace paxly {

// Largest record of the shared files is 2574 bytes; this bounds a caller's mistake.
inline constexpr std::size_t kMaxRecordSize = 1 << 16;

class RecordFile;

struct RecordOpenResult;

class RecordFile {
 public:
  // Opens an existing file. Read/write unless `access` says kRead; `sharing` kDenyWrite takes
  // the node lock (shared for reading, exclusive for writing).
  static RecordOpenResult Open(const std::filesystem::path& path, std::size_t record_size,
                               Access access = Access::kReadWrite,
                               Sharing sharing = Sharing::kNone);
  // Creates the file, or truncates an existing one to zero records. Throws FileIoError.
  static RecordFile Create(const std::filesystem::path& path, std::size_t record_size,
                           Sharing sharing = Sharing::kNone,
                           NewFileMode new_file_mode = NewFileMode::kDefault);
  // Wraps a file opened by other means (for example with a lock retry).
  RecordFile(SharedFile file, std::size_t record_size);

  const std::filesystem::path& path() const { return file_.path(); }
  std::size_t record_size() const { return record_size_; }

  std::int64_t Count() const;  // whole records in the file
  std::int64_t Position() const { return position_; }
  void Seek(std::int64_t record);  // any k >= 0; reading past the end fails, writing extends
  bool Eof() const;                // no whole record at the current position

  // Reads the record at the current position into `record` (record_size bytes) and moves on.
  void Read(ByteSpan record);
  std::vector<std::uint8_t> Read();
  // Writes one whole record at the current position and moves on.
  void Write(ConstByteSpan record);

  void Close();
  SharedFile& file() { return file_; }

 private:
  SharedFile file_;
  std::size_t record_size_;
  std::int64_t position_ = 0;
};

struct RecordOpenResult {
  OpenStatus status = OpenStatus::kFailed;
  std::optional<RecordFile> file;  // set when status is kOpened
  std::string reason;
};

// Rename and delete of a closed file; failures throw FileIoError naming the file.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
void DeleteFile(const std::filesystem::path& path);

}  // namespace paxly
