#pragma once
// Import: a sheet of items (or of categories) checked whole before anything is written.
//
// Items: every category that has rows in the sheet gets exactly those rows as its items, in
// the sheet's order, numbered from 1; the other categories are not touched. A category's
// rows stand together (a second block of the same letter is a fault). Each row is checked as
// the editors check what the sysop types; a row with a fault refuses the whole import, with
// one fault per bad cell ("items.csv:17: ItemCost "abc" is not an amount from 0 to 9999"),
// and nothing is written. While the sheet is read, each category's new file is written to a
// temporary file beside its item file, so memory does not grow with the number of items.
//
// When every row has passed: the item files are taken with the exclusive lock the editors
// take for a write (waiting, with "LOCK RETRY", while a door reads one), the profiles to add
// are appended to WCSEC.DAT, and each temporary file is flushed and renamed over its item
// file in one step. A door reads the old file or the new one, never a mixture.
//
// Categories: the rows name categories (each once); those get the row's values, the others
// keep theirs; STORES.DAT is replaced in one step under its lock, as the categories editor
// saves it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/shared_file.h"
#include "setup/paxcat/csv_reader.h"

namespace paxly::setup {

// Faults reported before the check gives up on a sheet; beyond this many it says so.
inline constexpr std::size_t kMaxReportedFaults = 100;

struct ImportOptions {
  std::string source_name;    // the sheet as faults name it: "items.csv"
  bool dry_run = false;       // check only: nothing is written, no lock is taken
  bool add_profiles = false;  // profiles WCSEC.DAT lacks are added instead of refused
  LockRetryPolicy policy;
};

struct ImportResult {
  std::vector<std::string> faults;  // empty when the sheet passed
  bool gave_up = false;             // more faults than kMaxReportedFaults, or an unreadable sheet
  // The categories replaced (or, in a dry run, that would be) and how many items each has.
  std::vector<std::pair<char, std::int32_t>> categories;
  std::vector<std::string> added_profiles;

  bool ok() const { return faults.empty(); }
};

// Throws FileIoError when a file cannot be had or written; nothing has been replaced then
// unless a rename itself failed.
ImportResult ImportItems(const std::filesystem::path& directory, CsvReader& sheet,
                         const ImportOptions& options, FileProblemReporter& reporter,
                         WaitClock& clock);
ImportResult ImportCategories(const std::filesystem::path& directory, CsvReader& sheet,
                              const ImportOptions& options, FileProblemReporter& reporter,
                              WaitClock& clock);

}  // namespace paxly::setup
