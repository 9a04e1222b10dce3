/*
 * Reads, writes and deletes fixed-size item records in one file per category letter. The
 * operations go through OpenItemFile, which finds the path, creates a missing file and waits for a
 * lock, and they wrap the result in a RecordFile for that one call. Positions are checked after
 * opening, against the count found then, so the check and the access that follows use the same
 * open file. Deleting from a file of several items rewrites it through a packed copy.
 */
#include "common/item_files.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/category_table.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/missing_file.h"
#include "common/record_file.h"

namespace paxly {
namespace {

// Records read and written at once while packing a file (about 800 KB).
constexpr std::int64_t kPackRunRecords = 512;

// Going to the index and back gives the letter its standard form, so 'b' and 'B' name the same
// file.
char CheckedLetter(char letter) {
  const std::optional<int> index = CategoryIndex(letter);
  if (!index) throw std::out_of_range(std::string("category letter ") + letter);
  return CategoryLetter(*index);
}

// The limit is itself an allowed position. For an existing item callers pass count - 1, which is
// -1 for an empty file and so refuses even position 0.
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

// With no matching entry the path ends in the upper-case name, which a newly created file then
// gets.
std::filesystem::path ItemFiles::PathOf(char letter) const {
  return FindInDirectory(directory_, ItemFileName(letter));
}

SharedFile ItemFiles::OpenItemFile(char letter, Access access) {
  const std::filesystem::path path = PathOf(letter);
  OpenOptions options;
  options.access = access;
  options.sharing = Sharing::kDenyWrite;
  options.creation = Creation::kCreateIfMissing;
  options.new_file_mode = NewFileMode::kOwnerWrites;
  RetryResult result = OpenWithRetry(path, options, policy_, reporter_, clock_);
  // The move below needs result.last.file to be set, so this relies on EndWithFatalFileError not
  // returning.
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

std::optional<ItemRecord> ItemFiles::TryReadItem(char letter, std::int32_t position) {
  RecordFile file(OpenItemFile(letter, Access::kRead), kItemRecordSize);
  if (position < 0 || position >= file.Count()) return std::nullopt;
  std::array<std::uint8_t, kItemRecordSize> record;
  file.Seek(position);
  file.Read(record);
  file.Close();
  return ItemRecord::Decode(record);
}

void ItemFiles::WriteItem(char letter, std::int32_t position, const ItemRecord& item) {
  // Encoding first means that an amount Real6 cannot hold throws before the file is opened or
  // created.
  const auto record = item.Encode();
  RecordFile file(OpenItemFile(letter, Access::kReadWrite), kItemRecordSize);
  // With 3 items, positions 0 to 3 pass and 3 appends. With 32767 items the limit is 32766, so the
  // last item can be replaced but none added.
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
    // Cutting to zero also drops a partial record at the end, which the count leaves out; packing
    // drops it too, as it copies whole records.
    file.file().Truncate(0);
  } else {
    std::optional<AtomicFile> packed;
    // Only Begin is guarded here: what a later read, write or commit throws goes on to the caller.
    try {
      packed.emplace(AtomicFile::Begin(file.path()));
    } catch (const FileIoError& error) {
      EndWithFatalFileError(reporter_, std::string("items_") + CheckedLetter(letter) + ".$$$",
                            error.reason());
    }
    // Records go through in runs of kPackRunRecords: a handful of large reads and writes
    // instead of two calls per item keeps a full category's delete near the cost of a copy.
    std::vector<std::uint8_t> run(kPackRunRecords * kItemRecordSize);
    std::int16_t number = 0;
    for (std::int64_t first = 0; first < count; first += kPackRunRecords) {
      const std::int64_t records = std::min<std::int64_t>(kPackRunRecords, count - first);
      const ByteSpan bytes(run.data(), static_cast<std::size_t>(records) * kItemRecordSize);
      file.file().ReadAt(first * static_cast<std::int64_t>(kItemRecordSize), bytes);
      std::size_t kept = 0;  // bytes of the run that stay, packed at its front
      for (std::int64_t k = 0; k < records; ++k) {
        // With 1000 items and position 600 the first run goes through whole. In the second, k = 88
        // is skipped and the 399 records after it move down one slot, so the item from position
        // 601 follows the one from 599 and gets number 601.
        if (first + k == position) continue;
        std::uint8_t* record = run.data() + static_cast<std::size_t>(k) * kItemRecordSize;
        if (run.data() + kept != record) std::memmove(run.data() + kept, record, kItemRecordSize);
        // ItemNumber; every other byte is carried as it was
        PutInt16(ByteSpan(run.data() + kept, kItemRecordSize), 0, ++number);
        kept += kItemRecordSize;
      }
      packed->Write(ConstByteSpan(run.data(), kept));
    }
    // Committing before the Close below keeps the old file open, and its sharing restriction with
    // it, until the replacement is done.
    packed->Commit();
  }
  file.Close();
  return position > 0 ? position - 1 : 0;
}

}  // namespace paxly
