/*
 * Translates the 1420-byte STORES.DAT record to a table of ten categories and back, and decides
 * whether a security profile gets past a category's list. Loading finds the file, reads its first
 * record and decodes it; saving encodes the table and hands the bytes to SaveRecordZero. Decode
 * keeps the source bytes in raw and Encode starts from them, so raw has to stay with the table
 * between load and save.
 */
#include "common/category_table.h"

#include <stdexcept>

#include "common/counted_string.h"
#include "common/dos_path.h"
#include "common/field_update.h"
#include "common/file_io_error.h"
#include "common/record_file.h"
#include "common/single_record_file.h"

namespace paxly {
namespace {

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kNameStride = kCategoryNameCapacity + 1;  // 29
constexpr std::size_t kOpenOffset = 290;
constexpr std::size_t kLevelsOffset = 300;
constexpr std::size_t kLevelStride = kProfileNameCapacity + 1;  // 11
constexpr std::size_t kLevelsPerCategory = kLevelStride * kSecurityEntryCount;  // 110
constexpr std::size_t kExcludeOffset = 1400;
constexpr std::size_t kAgeOffset = 1410;

// The last name starts at 29 * 9 = 261 and ends just before the open flags at 290.
std::size_t NameAt(int n) { return kNameOffset + kNameStride * n; }
// Category 2, entry 3 is at 300 + 220 + 33 = 553. The last entry starts at 1389 and ends just
// before the exclude flags at 1400.
std::size_t LevelAt(int n, int e) { return kLevelsOffset + kLevelsPerCategory * n + kLevelStride * e; }

// Returns a view into the argument's storage, so that text must outlive the result. Empty or
// all-blank text gives an empty view.
std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Called before an index reaches the arrays, whose subscripts are not range-checked.
void CheckIndex(int index) {
  if (index < 0 || index >= kCategoryCount) {
    throw std::out_of_range("category index " + std::to_string(index));
  }
}

}  // namespace

std::optional<int> CategoryIndex(char letter) {
  if (letter >= 'a' && letter <= 'j') return letter - 'a';
  if (letter >= 'A' && letter <= 'J') return letter - 'A';
  return std::nullopt;
}

char CategoryLetter(int index) {
  CheckIndex(index);
  return static_cast<char>('A' + index);
}

// All ten entries must be NONE for the list to be inactive. A default-constructed CategoryRecord
// has ten empty entries, so its list is active.
bool SecurityListActive(const CategoryRecord& category) {
  for (const std::string& entry : category.SecurityLevels) {
    if (TrimRight(entry) != "NONE") return true;
  }
  return false;
}

bool SecurityListAdmits(const CategoryRecord& category, std::string_view profile) {
  if (!SecurityListActive(category)) return true;
  const std::string_view caller = TrimRight(profile);
  bool listed = false;
  for (const std::string& entry : category.SecurityLevels) {
    if (TrimRight(entry) == caller) listed = true;
  }
  // With "GOLD      " in the list, profile "GOLD" is listed: an include list admits it and an
  // exclude list refuses it.
  return category.ExcludeLevels ? !listed : listed;
}

CategoryTable CategoryTable::Defaults() {
  CategoryTable table;
  for (int n = 0; n < kCategoryCount; ++n) {
    table.CategoryName[n] = n == 0 ? "BBS Subscriptions" : "Not Configured";
    table.CategoryOpen[n] = n == 0;
    table.SecurityLevels[n].fill(std::string(kUnusedSecurityEntry));
  }
  // Equality compares raw too, so it is filled with the encoded defaults rather than left at zero.
  table.raw = table.Encode();
  return table;
}

CategoryTable CategoryTable::Decode(ConstByteSpan record) {
  // The size is checked first because the copy below would run past raw on a longer record.
  if (record.size() != kStoresRecordSize) {
    throw std::invalid_argument("STORES.DAT record of " + std::to_string(record.size()) +
                                " bytes");
  }
  CategoryTable table;
  std::copy(record.begin(), record.end(), table.raw.begin());
  for (int n = 0; n < kCategoryCount; ++n) {
    table.CategoryName[n] = GetCountedString(record, NameAt(n), kCategoryNameCapacity);
    table.CategoryOpen[n] = GetBool(record, kOpenOffset + n);
    for (int e = 0; e < kSecurityEntryCount; ++e) {
      table.SecurityLevels[n][e] = GetCountedString(record, LevelAt(n, e), kProfileNameCapacity);
    }
    table.ExcludeLevels[n] = GetBool(record, kExcludeOffset + n);
    table.MinimumAge[n] = GetByte(record, kAgeOffset + n);
  }
  return table;
}

std::array<std::uint8_t, kStoresRecordSize> CategoryTable::Encode() const {
  // Starting from raw keeps the leftover bytes behind the strings, which the fields themselves do
  // not hold.
  std::array<std::uint8_t, kStoresRecordSize> record = raw;
  for (int n = 0; n < kCategoryCount; ++n) {
    UpdateCountedString(record, NameAt(n), kCategoryNameCapacity, CategoryName[n]);
    UpdateBool(record, kOpenOffset + n, CategoryOpen[n]);
    for (int e = 0; e < kSecurityEntryCount; ++e) {
      UpdateCountedString(record, LevelAt(n, e), kProfileNameCapacity, SecurityLevels[n][e]);
    }
    UpdateBool(record, kExcludeOffset + n, ExcludeLevels[n]);
    PutByte(record, kAgeOffset + n, MinimumAge[n]);
  }
  return record;
}

CategoryRecord CategoryTable::Category(int index) const {
  CheckIndex(index);
  CategoryRecord category;
  category.CategoryName = CategoryName[index];
  category.CategoryOpen = CategoryOpen[index];
  category.SecurityLevels = SecurityLevels[index];
  category.ExcludeLevels = ExcludeLevels[index];
  category.MinimumAge = MinimumAge[index];
  return category;
}

// Leaves raw alone; the new values reach the record bytes when Encode runs.
void CategoryTable::SetCategory(int index, const CategoryRecord& category) {
  CheckIndex(index);
  CategoryName[index] = category.CategoryName;
  CategoryOpen[index] = category.CategoryOpen;
  SecurityLevels[index] = category.SecurityLevels;
  ExcludeLevels[index] = category.ExcludeLevels;
  MinimumAge[index] = category.MinimumAge;
}

CategoryTable LoadCategoryTable(const std::filesystem::path& directory, WhenMissing when_missing,
                                FileProblemReporter& reporter) {
  const std::filesystem::path path = FindInDirectory(directory, kStoresFileName);
  if (when_missing == WhenMissing::kFatal) {
    return CategoryTable::Decode(
        LoadRequiredRecord(path, kStoresRecordSize, std::string(kStoresErrorName), reporter));
  }
  RecordOpenResult opened = RecordFile::Open(path, kStoresRecordSize, Access::kRead);
  // Defaults are written only when the file was not found, so one that exists but cannot be opened
  // is not overwritten.
  if (opened.status == OpenStatus::kNotFound) {
    CategoryTable table = CategoryTable::Defaults();
    SaveCategoryTable(directory, table);
    return table;
  }
  if (!opened.file) {
    // The code below uses opened.file, so it relies on this call not returning.
    EndWithFatalFileError(reporter, std::string(kStoresErrorName), "open: " + opened.reason);
  }
  std::array<std::uint8_t, kStoresRecordSize> record;
  opened.file->Seek(0);
  opened.file->Read(record);
  opened.file->Close();
  return CategoryTable::Decode(record);
}

void SaveCategoryTable(const std::filesystem::path& directory, const CategoryTable& table) {
  const auto record = table.Encode();
  SaveRecordZero(FindInDirectory(directory, kStoresFileName), record);
}

}  // namespace paxly
