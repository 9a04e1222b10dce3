#include "common/item_files.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "common/atomic_file.h"
#include "common/category_table.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/missing_file.h"
#include "common/record_file.h"

namespace paxly {
namespace {

char CheckedLetter(char letter) {
  const std::optional<int> index = CategoryIndex(letter);
  if (!index) throw std::out_of_range(std::string("category letter ") + letter);
  return CategoryLetter(*index);
}

void CheckPosition(const RecordFile& file, std::int32_t position, std::int64_t limit) {
  if (position < 0 || position > limit) {
    throw FileIoError(file.path().string(), "no item at position " + std::to_string(position) +
                                                " of " + std::to_string(file.Count()));
  }
}

}  // namespace

std::string ItemFileName(char letter) {
  return std::string("ITEMS_") + CheckedLetter(letter) + ".DAT";
}

ItemFiles::ItemFiles(std::filesystem::path directory, FileProblemReporter& reporter,
                     WaitClock& clock, LockRetryPolicy policy)
    : directory_(std::move(directory)), reporter_(reporter), clock_(clock), policy_(policy) {}

std::filesystem::path ItemFiles::PathOf(char letter) const {
  return FindInDirectory(directory_, ItemFileName(letter));
}

SharedFile ItemFiles::OpenItemFile(char letter, Access access) {
  const std::filesystem::path path = PathOf(letter);
  OpenOptions options;
  options.access = access;
  options.sharing = Sharing::kDenyWrite;
  options.creation = Creation::kCreateIfMissing;
  RetryResult result = OpenWithRetry(path, options, policy_, reporter_, clock_);
  if (result.outcome != RetryOutcome::kOpened) {
    EndWithFatalFileError(reporter_, ItemFileName(letter), "open: " + result.last.reason);
  }
  return std::move(*result.last.file);
}

std::int32_t ItemFiles::CountItems(char letter) {
  RecordFile file(OpenItemFile(letter, Access::kRead), kItemRecordSize);
  const std::int64_t count = file.Count();
  file.Close();
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, kMaxItemsPerCategory));
}

ItemRecord ItemFiles::ReadItem(char letter, std::int32_t position) {
  RecordFile file(OpenItemFile(letter, Access::kRead), kItemRecordSize);
  CheckPosition(file, position, file.Count() - 1);
  std::array<std::uint8_t, kItemRecordSize> record;
  file.Seek(position);
  file.Read(record);
  file.Close();
  return ItemRecord::Decode(record);
}

void ItemFiles::WriteItem(char letter, std::int32_t position, const ItemRecord& item) {
  const auto record = item.Encode();
  RecordFile file(OpenItemFile(letter, Access::kReadWrite), kItemRecordSize);
  CheckPosition(file, position, std::min<std::int64_t>(file.Count(), kMaxItemsPerCategory - 1));
  file.Seek(position);
  file.Write(record);
  file.Close();
}

std::int32_t ItemFiles::DeleteItem(char letter, std::int32_t position) {
  RecordFile file(OpenItemFile(letter, Access::kReadWrite), kItemRecordSize);
  const std::int64_t count = file.Count();
  CheckPosition(file, position, count - 1);
  if (count == 1) {
    file.file().Truncate(0);
  } else {
    std::optional<AtomicFile> packed;
    try {
      packed.emplace(AtomicFile::Begin(file.path()));
    } catch (const FileIoError& error) {
      EndWithFatalFileError(reporter_, std::string("items_") + CheckedLetter(letter) + ".$$$",
                            error.reason());
    }
    std::array<std::uint8_t, kItemRecordSize> record;
    std::int16_t number = 0;
    for (std::int64_t k = 0; k < count; ++k) {
      file.Seek(k);
      file.Read(record);
      if (k == position) continue;
      PutInt16(record, 0, ++number);  // ItemNumber; every other byte is carried as it was
      packed->Write(ConstByteSpan(record));
    }
    packed->Commit();
  }
  file.Close();
  return position > 0 ? position - 1 : 0;
}

}  // namespace paxly
