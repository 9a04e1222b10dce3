#pragma once
// STORES.DAT: the category table, one record of 1420 bytes.
//
// The ten categories A..J are stored field by field, not category by category; n below is
// the category index 0 (A) .. 9 (J) and e the entry 0..9 of a security list.
//
//   offset            size      field
//   0 + 29n           29        CategoryName[n]        CountedString[28]
//   290 + n           1         CategoryOpen[n]        bool (offered to callers)
//   300 + 110n + 11e  11        SecurityLevels[n][e]   CountedString[10]; "NONE" and six
//                                                      blanks marks an unused entry
//   1400 + n          1         ExcludeLevels[n]       bool: false include list, true exclude
//   1410 + n          1         MinimumAge[n]          byte, 0..99
//   1420                        end of record
//
// The record is kept as the bytes it was read from; saving writes the flags that changed and
// every counted string, zero-filled behind its text, so characters left behind a length by a
// damaged or foreign file do not survive a save.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/missing_file.h"
#include "common/shared_file.h"

namespace paxly {

inline constexpr std::size_t kStoresRecordSize = 1420;
inline constexpr int kCategoryCount = 10;
inline constexpr int kSecurityEntryCount = 10;
inline constexpr std::size_t kCategoryNameCapacity = 28;
inline constexpr std::size_t kProfileNameCapacity = 10;

inline constexpr std::string_view kStoresFileName = "STORES.DAT";
// The name the framed error shows when STORES.DAT cannot be had.
inline constexpr std::string_view kStoresErrorName = "stores.dat";
inline constexpr std::string_view kUnusedSecurityEntry = "NONE      ";

// Category letters "A".."J" (either case) to the index 0..9, and back.
std::optional<int> CategoryIndex(char letter);
char CategoryLetter(int index);

// The view of one category.
struct CategoryRecord {
  std::string CategoryName;
  bool CategoryOpen = false;
  std::array<std::string, kSecurityEntryCount> SecurityLevels;
  bool ExcludeLevels = false;
  std::uint8_t MinimumAge = 0;

  bool operator==(const CategoryRecord&) const = default;
};

// The list is active when one of its entries, trailing blanks removed, is not "NONE" (an empty
// entry counts as not "NONE").
bool SecurityListActive(const CategoryRecord& category);

// Whether a caller with security profile `profile` gets past the category's list: an inactive
// list lets everyone through; an active include list only the profiles it names, an active
// exclude list everyone else. Names compare exactly with trailing blanks removed.
bool SecurityListAdmits(const CategoryRecord& category, std::string_view profile);

struct CategoryTable {
  std::array<std::string, kCategoryCount> CategoryName;
  std::array<bool, kCategoryCount> CategoryOpen{};
  std::array<std::array<std::string, kSecurityEntryCount>, kCategoryCount> SecurityLevels;
  std::array<bool, kCategoryCount> ExcludeLevels{};
  std::array<std::uint8_t, kCategoryCount> MinimumAge{};
  // The bytes the table was decoded from (zeros for a table built in memory).
  std::array<std::uint8_t, kStoresRecordSize> raw{};

  // A new STORES.DAT: A "BBS Subscriptions" open, B..J "Not Configured" closed, every list
  // entry unused, include lists, no minimum age.
  static CategoryTable Defaults();
  // `record` must be kStoresRecordSize bytes.
  static CategoryTable Decode(ConstByteSpan record);
  std::array<std::uint8_t, kStoresRecordSize> Encode() const;

  CategoryRecord Category(int index) const;
  void SetCategory(int index, const CategoryRecord& category);

  bool operator==(const CategoryTable&) const = default;
};

// Reads record 0 of STORES.DAT in `directory` (name looked up case-insensitively). A missing
// file is fatal or created with the defaults as `when_missing` says; any other failure to open
// it is fatal. A file too short to hold the record throws FileIoError.
CategoryTable LoadCategoryTable(const std::filesystem::path& directory, WhenMissing when_missing,
                                FileProblemReporter& reporter);

// Writes the table as record 0 of STORES.DAT (creating the file when missing) through a
// temporary file renamed over the old one; bytes behind record 0 are kept. Throws FileIoError.
void SaveCategoryTable(const std::filesystem::path& directory, const CategoryTable& table);

}  // namespace paxly
