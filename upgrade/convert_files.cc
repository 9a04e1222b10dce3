#include "upgrade/convert_files.h"

#include <array>
#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"
#include "common/card_setup.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "common/record_file.h"
#include "upgrade/rename_no_replace.h"

namespace paxly {
namespace {

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'J';
constexpr std::string_view kCardSaveName = "CARD.SAV";

std::string ItemSaveName(char letter) { return std::string("ITEMS_") + letter + ".SAV"; }

// The size of an existing file, or nothing when there is none by that name.
std::optional<std::uintmax_t> SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw FileIoError(path.string(), "size: " + error.message());
  return size;
}

// DOS names ignore case, so a .SAV under any case blocks the rename as it would there.
void RenameToSave(const std::filesystem::path& directory, const std::filesystem::path& old_file,
                  std::string_view save_name) {
  const std::filesystem::path existing = FindInDirectory(directory, save_name);
  if (SizeOf(existing)) {
    throw FileIoError(old_file.string(), "rename to " + std::string(save_name) + ": " +
                                             existing.filename().string() + " already exists");
  }
  RenameWithoutReplacing(old_file, directory / save_name);
}

std::optional<RecordFile> OpenOld(const std::filesystem::path& path, std::size_t record_size) {
  RecordOpenResult opened = RecordFile::Open(path, record_size, Access::kRead);
  return std::move(opened.file);
}

// Makes sure the item file exists, as an empty category when it did not. A file that exists
// but cannot be opened is an error, never replaced by an empty one.
std::filesystem::path EnsureItemFile(const std::filesystem::path& directory, char letter) {
  const std::filesystem::path path = FindInDirectory(directory, ItemFileName(letter));
  OpenOptions options;
  options.access = Access::kRead;
  OpenResult opened = SharedFile::Open(path, options);
  if (opened.status == OpenStatus::kNotFound) {
    options.creation = Creation::kCreateIfMissing;
    opened = SharedFile::Open(path, options);
  }
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  opened.file->Close();
  return path;
}

}  // namespace

std::optional<std::string> FindLayoutProblem(const std::filesystem::path& directory) {
  for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
    const std::filesystem::path path = FindInDirectory(directory, ItemFileName(letter));
    const auto size = SizeOf(path);
    if (size && *size % kItemRecordSize404 != 0) {
      return path.filename().string() + " is " + std::to_string(*size) +
             " bytes long, not a whole number of " + std::to_string(kItemRecordSize404) +
             "-byte records: it is not a version 4.04 item file";
    }
  }
  const std::filesystem::path card = FindInDirectory(directory, kCardFileName);
  const auto size = SizeOf(card);
  if (size && *size != kCardRecordSize404) {
    return card.filename().string() + " is " + std::to_string(*size) + " bytes long, not " +
           std::to_string(kCardRecordSize404) + ": it is not a version 4.04 card file";
  }
  return std::nullopt;
}

ConvertOutcome ConvertItemFile(const std::filesystem::path& directory, char letter) {
  const std::filesystem::path old_file = EnsureItemFile(directory, letter);
  const std::string save_name = ItemSaveName(letter);
  RenameToSave(directory, old_file, save_name);
  std::optional<RecordFile> old = OpenOld(directory / save_name, kItemRecordSize404);
  if (!old) return ConvertOutcome::kOldFileMissing;

  AtomicFile converted = AtomicFile::Begin(directory / ItemFileName(letter));
  std::array<std::uint8_t, kItemRecordSize404> record;
  for (std::int64_t k = 0; !old->Eof(); ++k) {
    old->Seek(k);
    old->Read(record);
    converted.Write(ConstByteSpan(ConvertItem404(record)));
  }
  converted.Commit();
  old->Close();
  return ConvertOutcome::kConverted;
}

ConvertOutcome ConvertCardFile(const std::filesystem::path& directory) {
  RenameToSave(directory, FindInDirectory(directory, kCardFileName), kCardSaveName);
  std::optional<RecordFile> old = OpenOld(directory / kCardSaveName, kCardRecordSize404);
  if (!old) return ConvertOutcome::kOldFileMissing;

  std::array<std::uint8_t, kCardRecordSize404> record;
  old->Seek(0);
  old->Read(record);
  RewriteFile(directory / kCardFileName, ConstByteSpan(ConvertCardSetup404(record)));
  old->Close();
  return ConvertOutcome::kConverted;
}

}  // namespace paxly
