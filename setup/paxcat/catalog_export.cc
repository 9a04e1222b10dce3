/*
 * Turns stored item records, or the category table, into CSV text and hands it to a sink in
 * pieces. For items, each letter's file is opened with retries, read in runs, and decoded record
 * by record into cells that Output gathers as text. The category table is loaded whole and goes
 * out through the same Output. Both exports start with a header row and end with a Flush().
 */
#include "setup/paxcat/catalog_export.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/category_table.h"
#include "common/item_files.h"
#include "common/missing_file.h"
#include "setup/paxcat/category_sheet.h"
#include "setup/paxcat/csv_writer.h"
#include "setup/paxcat/item_sheet.h"

namespace paxly::setup {
namespace {

// Records read at once (about 800 KB) and CSV text gathered before it is handed on.
constexpr std::int64_t kRunRecords = 512;
constexpr std::size_t kOutputChunk = 64 * 1024;

// Keeps a reference to the sink, which must outlive it. Nothing is flushed on destruction, so rows
// not yet handed on are lost when an exception ends the export.
class Output {
 public:
  explicit Output(const TextSink& sink) : sink_(sink) {}
  void Row(const std::vector<std::string>& cells) {
    AppendCsvRow(text_, cells);
    // Tested after a whole row is in, so a piece ends at a row's end and may pass 64 KB by part of
    // a row.
    if (text_.size() >= kOutputChunk) Flush();
  }
  void Flush() {
    if (!text_.empty()) sink_(text_);
    text_.clear();
  }

 private:
  const TextSink& sink_;
  std::string text_;
};

void ExportCategory(ItemFiles& files, char letter, Output& out, FileProblemReporter& reporter,
                    WaitClock& clock, const LockRetryPolicy& policy) {
  OpenOptions options;
  options.access = Access::kRead;
  options.sharing = Sharing::kDenyWrite;
  options.creation = Creation::kOpenExisting;
  RetryResult opened = OpenWithRetry(files.PathOf(letter), options, policy, reporter, clock);
  if (opened.outcome == RetryOutcome::kNotFound) return;
  if (opened.outcome != RetryOutcome::kOpened) {
    throw FileIoError(ItemFileName(letter), "open: " + opened.last.reason);
  }
  SharedFile& file = *opened.last.file;
  // The division drops an incomplete record at the file's end; the cap leaves out records beyond a
  // full category.
  const std::int64_t count = std::min<std::int64_t>(
      file.Size() / static_cast<std::int64_t>(kItemRecordSize), kMaxItemsPerCategory);
  std::vector<std::uint8_t> run(static_cast<std::size_t>(kRunRecords) * kItemRecordSize);
  ItemRecord item;                 // both filled again for every record, keeping their room
  std::vector<std::string> cells;
  for (std::int64_t first = 0; first < count; first += kRunRecords) {
    const std::int64_t records = std::min(kRunRecords, count - first);
    file.ReadAt(first * static_cast<std::int64_t>(kItemRecordSize),
                ByteSpan(run.data(), static_cast<std::size_t>(records) * kItemRecordSize));
    for (std::int64_t k = 0; k < records; ++k) {
      const ConstByteSpan record(run.data() + static_cast<std::size_t>(k) * kItemRecordSize,
                                 kItemRecordSize);
      ItemRecord::DecodeTo(record, item);
      ItemCells(letter, item, cells);
      out.Row(cells);
    }
  }
  file.Close();
}

}  // namespace

void ExportItems(const std::filesystem::path& directory, std::string_view letters,
                 const TextSink& sink, FileProblemReporter& reporter, WaitClock& clock,
                 LockRetryPolicy policy) {
  ItemFiles files(directory, reporter, clock, policy);
  Output out(sink);
  out.Row(ItemColumnNames());
  for (const char letter : letters) {
    ExportCategory(files, letter, out, reporter, clock, policy);
    // Sends this category's rows before the next file is opened, so the sink has them even if that
    // open throws.
    out.Flush();
  }
  // Has text only when `letters` is empty: the header row alone.
  out.Flush();
}

void ExportCategories(const std::filesystem::path& directory, const TextSink& sink,
                      FileProblemReporter& reporter) {
  const CategoryTable table = LoadCategoryTable(directory, WhenMissing::kFatal, reporter);
  Output out(sink);
  out.Row(CategoryColumnNames());
  for (int n = 0; n < kCategoryCount; ++n) {
    out.Row(CategoryCells(CategoryLetter(n), table.Category(n)));
  }
  out.Flush();
}

}  // namespace paxly::setup
