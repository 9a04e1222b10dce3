#include "setup/paxcat/catalog_import.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "common/atomic_file.h"
#include "common/category_table.h"
#include "common/dos_path.h"
#include "common/item_files.h"
#include "common/missing_file.h"
#include "common/profiles.h"
#include "setup/kit/line_editor.h"
#include "setup/paxcat/category_sheet.h"
#include "setup/paxcat/cell_checks.h"
#include "setup/paxcat/item_sheet.h"
#include "setup/paxcat/write_behind.h"

namespace paxly::setup {
namespace {

// Records encoded before they go to a category's temporary file (about 400 KB); two such
// runs exist, one being filled and one being written.
constexpr std::size_t kWriteRunRecords = 256;
// Rows a sheet can hold: every category full.
constexpr std::int64_t kMaxSheetRows =
    static_cast<std::int64_t>(kCategoryCount) * kMaxItemsPerCategory;

// The sheet being checked: its header, its faults, the cells of the current row by column.
class Sheet {
 public:
  Sheet(CsvReader& reader, const std::string& source, const std::vector<std::string>& columns,
        ImportResult& result)
      : reader_(reader), source_(source), columns_(columns), result_(result) {}

  // Reads the header; false (with faults) when the sheet cannot be read by it.
  bool ReadHeader() {
    if (!Read(row_)) {
      if (result_.ok()) AddFault(1, "the sheet is empty: it needs a header row");
      return false;
    }
    std::map<std::string, std::size_t> at;
    width_ = row_.field_count;
    for (std::size_t i = 0; i < row_.fields.size(); ++i) {
      const std::string name = TrimBlanks(row_.fields[i]);
      if (name.empty()) continue;  // a column a spreadsheet added, no field: its cells unread
      if (std::find(columns_.begin(), columns_.end(), name) == columns_.end()) {
        AddFault(row_.line, "unknown column \"" + name + "\"");
      } else if (!at.emplace(name, i).second) {
        AddFault(row_.line, "column \"" + name + "\" appears twice");
      }
    }
    index_.assign(columns_.size(), 0);
    std::string missing;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const auto found = at.find(columns_[c]);
      if (found == at.end()) {
        missing += (missing.empty() ? "" : ", ") + columns_[c];
      } else {
        index_[c] = found->second;
      }
    }
    if (!missing.empty()) AddFault(row_.line, "the header lacks the columns " + missing);
    return result_.ok();
  }

  // The next row with the header's columns; blank rows (every cell empty) are skipped, a row
  // of another width is a fault. False at the end, or when the check gives up.
  bool NextRow() {
    while (!GaveUp() && Read(row_)) {
      if (++rows_ > kMaxSheetRows) {
        AddFault(row_.line, "more rows than ten full categories hold");
        result_.gave_up = true;
        return false;
      }
      if (std::all_of(row_.fields.begin(), row_.fields.end(),
                      [](std::string_view f) { return f.empty(); }) &&
          row_.field_count == row_.fields.size()) {
        continue;
      }
      if (row_.field_count != width_) {
        AddFault(row_.line, std::to_string(row_.field_count) + " cells where the header has " +
                                std::to_string(width_) + " columns");
        continue;
      }
      cells_.resize(columns_.size());
      for (std::size_t c = 0; c < columns_.size(); ++c) cells_[c] = row_.fields[index_[c]];
      return true;
    }
    return false;
  }

  const std::vector<std::string_view>& Cells() const { return cells_; }
  std::int64_t Line() const { return row_.line; }

  // Faults of the current row (from a CellChecker) under its line number.
  void AddRowFaults(const std::vector<std::string>& faults) {
    for (const std::string& fault : faults) AddFault(row_.line, fault);
  }
  void AddFault(std::int64_t line, const std::string& text) {
    if (result_.faults.size() >= kMaxReportedFaults) {
      result_.gave_up = true;
      return;
    }
    result_.faults.push_back(source_ + ":" + std::to_string(line) + ": " + text);
  }
  bool GaveUp() const { return result_.gave_up; }

 private:
  bool Read(CsvRow& row) {
    try {
      return reader_.Next(row);
    } catch (const CsvError& error) {
      AddFault(error.line(), error.what());
      result_.gave_up = true;
      return false;
    }
  }

  CsvReader& reader_;
  const std::string& source_;
  const std::vector<std::string>& columns_;
  ImportResult& result_;
  CsvRow row_;
  std::size_t width_ = 0;
  std::vector<std::size_t> index_;
  std::vector<std::string_view> cells_;
  std::int64_t rows_ = 0;
};

// The category letter of a row: one letter A..J, either case.
std::optional<int> RowCategory(std::string_view cell, CellChecker& checker) {
  const std::string text = TrimBlanks(cell);
  std::optional<int> index;
  if (text.size() == 1) index = CategoryIndex(text[0]);
  if (!index) checker.Fault("Category", cell, "is not a category letter from A to J");
  return index;
}

// A file held with the exclusive lock its writers take, for as long as it is replaced.
SharedFile HoldForWrite(const std::filesystem::path& path, const std::string& name,
                        Creation creation, const ImportOptions& options,
                        FileProblemReporter& reporter, WaitClock& clock) {
  OpenOptions open;
  open.access = Access::kReadWrite;
  open.sharing = Sharing::kDenyWrite;
  open.creation = creation;
  RetryResult held = OpenWithRetry(path, open, options.policy, reporter, clock);
  if (held.outcome != RetryOutcome::kOpened) {
    throw FileIoError(name, held.outcome == RetryOutcome::kGaveUp
                                ? "in use by another node: nothing was imported"
                                : "open: " + held.last.reason);
  }
  return std::move(*held.last.file);
}

void AddProfiles(const std::filesystem::path& directory, const ProfileBook& profiles,
                 ImportResult& result) {
  for (const std::string& name : profiles.ToAdd()) {
    AddProfile(directory, name, 0);
    result.added_profiles.push_back(name);
  }
}

// One category's new item file while the sheet is read. Passed rows are encoded into a run
// of records; a full run is written behind while the next one is filled.
class NewItemFile {
 public:
  NewItemFile(WriteBehind& writer, std::optional<AtomicFile> file)
      : writer_(writer), file_(std::move(file)) {
    if (file_) {
      for (auto& run : runs_) run.resize(kWriteRunRecords * kItemRecordSize);
    }
  }

  std::int32_t count() const { return count_; }
  // The next item of the file.
  void Add(const ItemRecord& item) {
    ++count_;
    if (!file_) return;
    item.EncodeTo(ByteSpan(runs_[filling_]).subspan(used_ * kItemRecordSize, kItemRecordSize));
    if (++used_ == kWriteRunRecords) Flush();
  }
  // A row that takes its place in the numbering but is not stored (it failed, or the
  // sheet did).
  void Skip() { ++count_; }
  // Hands the run being filled to the writer; Finish() there before Commit().
  void Flush() {
    if (!file_ || used_ == 0) return;
    writer_.Hand([&file = *file_, bytes = ConstByteSpan(runs_[filling_]).first(
                                      used_ * kItemRecordSize)] {
      file.Write(bytes);
      file.StartWriteback();
    });
    filling_ ^= 1;  // the writer had the other run before, and Hand() waited till it was done
    used_ = 0;
  }
  void Commit() { file_->Commit(); }

 private:
  WriteBehind& writer_;
  std::optional<AtomicFile> file_;  // none in a dry run
  std::array<std::vector<std::uint8_t>, 2> runs_;
  std::size_t filling_ = 0;
  std::size_t used_ = 0;  // records in the run being filled
  std::int32_t count_ = 0;
};

}  // namespace

ImportResult ImportItems(const std::filesystem::path& directory, CsvReader& reader,
                         const ImportOptions& options, FileProblemReporter& reporter,
                         WaitClock& clock) {
  ImportResult result;
  Sheet sheet(reader, options.source_name, ItemColumnNames(), result);
  if (!sheet.ReadHeader()) return result;
  ItemFiles files(directory, reporter, clock, options.policy);
  ProfileBook profiles(ReadProfileList(directory), options.add_profiles);
  std::array<std::optional<NewItemFile>, kCategoryCount> categories;
  WriteBehind writer;  // after the files it writes to: it stops before they go
  std::vector<int> order;  // the categories in the sheet's order
  std::optional<int> current;
  bool repeated_block = false;  // the current block's letter had a block before
  std::vector<std::string> faults;
  CellChecker checker(faults);
  ItemRecord item = ItemRecord::New(0);  // row after row, keeping its strings' room
  while (sheet.NextRow()) {
    faults.clear();
    const std::optional<int> index = RowCategory(sheet.Cells()[kItemCategory], checker);
    if (!index) {
      sheet.AddRowFaults(faults);
      continue;
    }
    auto& category = categories[static_cast<std::size_t>(*index)];
    if (current == index && repeated_block) continue;  // its fault is reported once
    if (current != index) {
      if (current && !repeated_block) categories[static_cast<std::size_t>(*current)]->Flush();
      current = index;
      repeated_block = category.has_value();
      if (repeated_block) {
        sheet.AddFault(sheet.Line(), std::string("category ") + CategoryLetter(*index) +
                                         " again, after other categories: keep each "
                                         "category's rows together");
        continue;
      }
      std::optional<AtomicFile> file;
      if (!options.dry_run) file.emplace(AtomicFile::Begin(files.PathOf(CategoryLetter(*index))));
      category.emplace(writer, std::move(file));
      order.push_back(*index);
    }
    if (category->count() >= kMaxItemsPerCategory) {
      sheet.AddFault(sheet.Line(), std::string("category ") + CategoryLetter(*index) +
                                       " has more than " +
                                       std::to_string(kMaxItemsPerCategory) + " items");
      continue;
    }
    ItemFromCells(sheet.Cells(), static_cast<std::int16_t>(category->count() + 1), profiles,
                  checker, item);
    if (!faults.empty()) {
      sheet.AddRowFaults(faults);
      category->Skip();  // the row still takes its place, so later counts stay true
    } else if (result.ok()) {
      category->Add(item);
    } else {
      category->Skip();  // nothing more is written once the import is refused
    }
  }
  for (const int index : order) {
    result.categories.emplace_back(CategoryLetter(index),
                                   categories[static_cast<std::size_t>(index)]->count());
  }
  if (!result.ok() || options.dry_run) return result;

  std::vector<int> letters = order;
  std::sort(letters.begin(), letters.end());  // every writer takes the files one by one, so
                                              // taking them in one order cannot deadlock
  std::vector<SharedFile> held;
  for (const int index : letters) {
    const char letter = CategoryLetter(index);
    categories[static_cast<std::size_t>(index)]->Flush();
    writer.Finish();
    held.push_back(HoldForWrite(files.PathOf(letter), ItemFileName(letter),
                                Creation::kCreateIfMissing, options, reporter, clock));
  }
  AddProfiles(directory, profiles, result);
  for (const int index : letters) categories[static_cast<std::size_t>(index)]->Commit();
  for (SharedFile& file : held) file.Close();
  return result;
}

ImportResult ImportCategories(const std::filesystem::path& directory, CsvReader& reader,
                              const ImportOptions& options, FileProblemReporter& reporter,
                              WaitClock& clock) {
  ImportResult result;
  Sheet sheet(reader, options.source_name, CategoryColumnNames(), result);
  if (!sheet.ReadHeader()) return result;
  const std::filesystem::path path = FindInDirectory(directory, kStoresFileName);
  const bool exists = std::filesystem::exists(path);
  CategoryTable table = exists ? LoadCategoryTable(directory, WhenMissing::kFatal, reporter)
                               : CategoryTable::Defaults();
  ProfileBook profiles(ReadProfileList(directory), options.add_profiles);
  std::array<std::int64_t, kCategoryCount> seen_at{};
  std::vector<std::string> faults;
  while (sheet.NextRow()) {
    faults.clear();
    CellChecker checker(faults);
    const std::optional<int> index = RowCategory(sheet.Cells()[kCategoryLetterColumn], checker);
    if (index) {
      auto& first = seen_at[static_cast<std::size_t>(*index)];
      if (first != 0) {
        sheet.AddFault(sheet.Line(), std::string("category ") + CategoryLetter(*index) +
                                         " again (first at line " + std::to_string(first) + ")");
        continue;
      }
      first = sheet.Line();
      const CategoryRecord category = CategoryFromCells(sheet.Cells(), profiles, checker);
      if (faults.empty()) {
        table.SetCategory(*index, category);
        result.categories.emplace_back(CategoryLetter(*index), 0);
      }
    }
    sheet.AddRowFaults(faults);
  }
  std::sort(result.categories.begin(), result.categories.end());
  if (!result.ok() || options.dry_run || result.categories.empty()) return result;

  std::optional<SharedFile> held;
  if (exists) {
    held.emplace(HoldForWrite(path, std::string(kStoresFileName), Creation::kOpenExisting,
                              options, reporter, clock));
  }
  AddProfiles(directory, profiles, result);
  SaveCategoryTable(directory, table);  // a temporary file renamed over STORES.DAT
  if (held) held->Close();
  return result;
}

}  // namespace paxly::setup
