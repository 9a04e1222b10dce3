/*
 * Turns a category record into a row of UTF-8 cells, and a row of cells back into a record. Both
 * directions, and the column names quoted in faults, are indexed by the same CategoryColumn
 * values, so a cell's position alone decides its meaning. On the way in, a refused cell adds a
 * fault to the checker and leaves its field at a default or unused value, while the rest of the
 * row is still checked. A returned record therefore stands for the whole row only if the checker's
 * fault count did not grow.
 */
#include "setup/paxcat/category_sheet.h"

#include "common/number_text.h"
#include "setup/catalog/category_edits.h"
#include "setup/paxcat/cell_text.h"

namespace paxly::setup {
namespace {

std::vector<std::string> MakeNames() {
  std::vector<std::string> names(kCategoryColumnCount);
  names[kCategoryLetterColumn] = "Category";
  names[kCategoryNameColumn] = "CategoryName";
  names[kCategoryOpenColumn] = "CategoryOpen";
  for (int e = 0; e < kSecurityEntryCount; ++e) {
    names[kSecurityLevel1 + e] = "SecurityLevel" + std::to_string(e + 1);
  }
  names[kExcludeLevelsColumn] = "ExcludeLevels";
  names[kMinimumAgeColumn] = "MinimumAge";
  return names;
}

const std::string& Name(int column) {
  return CategoryColumnNames()[static_cast<std::size_t>(column)];
}

}  // namespace

// Built on the first call and kept until the program ends, so the references that Name hands out
// stay good.
const std::vector<std::string>& CategoryColumnNames() {
  static const std::vector<std::string> names = MakeNames();
  return names;
}

std::vector<std::string> CategoryCells(char letter, const CategoryRecord& category) {
  std::vector<std::string> cells(kCategoryColumnCount);
  cells[kCategoryLetterColumn] = std::string(1, letter);
  cells[kCategoryNameColumn] = Cp437ToUtf8(category.CategoryName);
  cells[kCategoryOpenColumn] = category.CategoryOpen ? "Y" : "N";
  for (int e = 0; e < kSecurityEntryCount; ++e) {
    const std::string& entry = category.SecurityLevels[static_cast<std::size_t>(e)];
    cells[kSecurityLevel1 + e] = UnusedSecurityEntry(entry) ? "" : Cp437ToUtf8(entry);
  }
  cells[kExcludeLevelsColumn] = category.ExcludeLevels ? "Y" : "N";
  cells[kMinimumAgeColumn] = FormatWhole(category.MinimumAge);
  return cells;
}

// `cells` needs at least kCategoryColumnCount entries, as the lookup below has no bounds check.
CategoryRecord CategoryFromCells(const std::vector<std::string_view>& cells,
                                 ProfileBook& profiles, CellChecker& checker) {
  CategoryRecord category;
  const auto cell = [&](int column) { return cells[static_cast<std::size_t>(column)]; };
  if (auto name = checker.LineText(Name(kCategoryNameColumn), cell(kCategoryNameColumn),
                                   kCategoryNameCapacity)) {
    category.CategoryName = *name;
  }
  if (auto open = checker.YesNo(Name(kCategoryOpenColumn), cell(kCategoryOpenColumn))) {
    category.CategoryOpen = *open;
  }
  SecurityList list;
  for (int e = 0; e < kSecurityEntryCount; ++e) {
    const int column = kSecurityLevel1 + e;
    auto& entry = list[static_cast<std::size_t>(e)];
    // Set first, so that each `continue` below leaves this slot in its stored unused form.
    entry = StoredSecurityEntry("");
    const auto typed = checker.LineText(Name(column), cell(column), kProfileNameCapacity, true);
    // This test comes before Accept, which would otherwise treat a typed NONE as a profile name
    // and, when the import adds profiles, could put it on the list to add.
    if (!typed || typed->empty() || UnusedSecurityEntry(*typed)) continue;
    if (!profiles.Accept(*typed)) {
      checker.Fault(Name(column), cell(column),
                    profiles.adds_missing()
                        ? "is one new profile too many for one import"
                        : "is not a profile in WCSEC.DAT (--add-profiles adds it)");
      continue;
    }
    entry = StoredSecurityEntry(*typed);
  }
  // Done after the loop, because packing moves names between slots while the loop still pairs slot
  // e with column e. SYSOP, empty, SYSOP, GUEST ends as SYSOP, GUEST and eight unused entries.
  TidySecurityList(list);
  category.SecurityLevels = list;
  if (auto exclude = checker.YesNo(Name(kExcludeLevelsColumn), cell(kExcludeLevelsColumn))) {
    category.ExcludeLevels = *exclude;
  }
  // The age editor reads text that is no number as 0; a sheet's cell that says something
  // else than a number is refused instead, so a typing slip never opens an adult category to
  // everyone. An empty cell is 0.
  const std::string_view age = cell(kMinimumAgeColumn);
  if (!age.empty()) {
    const auto value = checker.Whole(Name(kMinimumAgeColumn), age,
                                     static_cast<int>(kMinimumAgeDigits), 0, kMaxMinimumAge);
    // The dereference relies on MinimumAgeFromText taking every whole number from 0 to
    // kMaxMinimumAge.
    if (value) category.MinimumAge = *MinimumAgeFromText(FormatWhole(*value));
  }
  return category;
}

}  // namespace paxly::setup
