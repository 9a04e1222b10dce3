#pragma once
// The category table (STORES.DAT) as a sheet: one row per category, A to J.
//   Category, CategoryName, CategoryOpen, SecurityLevel1..SecurityLevel10, ExcludeLevels,
//   MinimumAge
// An unused security entry (stored as "NONE" and six blanks) is an empty cell; an import
// takes "NONE" for one too, and tidies each list as the editor does after every entry: a
// repeated name dropped, the names packed at the top in their order.

#include <string>
#include <string_view>
#include <vector>

#include "common/category_table.h"
#include "setup/paxcat/cell_checks.h"

namespace paxly::setup {

enum CategoryColumn : int {
  kCategoryLetterColumn,
  kCategoryNameColumn,
  kCategoryOpenColumn,
  kSecurityLevel1,
  kExcludeLevelsColumn = kSecurityLevel1 + kSecurityEntryCount,
  kMinimumAgeColumn,
  kCategoryColumnCount
};

const std::vector<std::string>& CategoryColumnNames();

std::vector<std::string> CategoryCells(char letter, const CategoryRecord& category);

// The category a row describes (cells[kCategoryLetterColumn] is the caller's to check).
CategoryRecord CategoryFromCells(const std::vector<std::string_view>& cells,
                                 ProfileBook& profiles, CellChecker& checker);

}  // namespace paxly::setup
