#pragma once
// The editors' checks on the cells of one spreadsheet row: each cell becomes the value an
// editor would store for what was typed, or a fault in the form
//   ItemCost "abc" is not an amount from 0 to 9999
// The number parsers, the characters a field takes and the trimming are the editors' own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/profiles.h"

namespace paxly::setup {

// New profiles one import may add to WCSEC.DAT: far more than a board has, few enough that a
// hostile file cannot grow the list (or this program's memory) without end.
inline constexpr std::size_t kMaxAddedProfiles = 1000;

// The profiles WCSEC.DAT knows, read once for the whole import. A name it lacks is refused or,
// when the import may add profiles, kept to be added (with 0 daily minutes) once the whole
// file has passed.
class ProfileBook {
 public:
  ProfileBook(const std::vector<ProfileEntry>& entries, bool add_missing);

  // Whether `name` may be stored: WCSEC.DAT has it, or it is to be added. Names compare
  // padded to 10 characters, exactly, as the profile lookup compares them.
  bool Accept(std::string_view name);
  // The names to add, in the order first met.
  const std::vector<std::string>& ToAdd() const { return to_add_; }
  bool adds_missing() const { return add_missing_; }

 private:
  std::set<std::string> known_;
  std::vector<std::string> to_add_;
  bool add_missing_;
};

// The texts the checks give back are views, good until the checker's next check: the cell
// itself when it needs no change (most do not), else a copy the checker keeps.
class CellChecker {
 public:
  explicit CellChecker(std::vector<std::string>& faults) : faults_(faults) {}

  // A field of the line editor, up to `width` characters: blanks at either end removed, as
  // the editor removes them, and capitals when the editor forces them.
  std::optional<std::string_view> LineText(std::string_view column, std::string_view cell,
                                           std::size_t width, bool upper = false);
  // A line of the detailed description: up to 50 characters as they are, blanks included,
  // of the characters the detail editor takes; `last` is line 10, whose 50th cell takes none.
  std::optional<std::string_view> DetailLine(std::string_view column, std::string_view cell,
                                             bool last);
  // A money amount as the number editor takes it, its text at most `width` characters.
  std::optional<double> Amount(std::string_view column, std::string_view cell, int width,
                               double high);
  // A whole number as the number editor takes it, at most `width` characters.
  std::optional<std::int64_t> Whole(std::string_view column, std::string_view cell, int width,
                                    std::int64_t low, std::int64_t high);
  std::optional<bool> YesNo(std::string_view column, std::string_view cell);

  // A fault of this row: the column, the cell as given (cut when long) and the reason.
  void Fault(std::string_view column, std::string_view cell, std::string_view reason);

  std::size_t faults() const { return faults_.size(); }

 private:
  std::optional<std::string_view> Characters(std::string_view column, std::string_view cell);
  bool FitsField(std::string_view column, std::string_view cell, std::string_view text,
                 int width);
  std::vector<std::string>& faults_;
  std::string converted_;  // a cell that was not plain ASCII, as code page 437
  std::string capitals_;   // a text the editor turns into capitals
};

// Money as the sheet shows it: two decimals, or as many more as it takes to give the stored
// amount back exactly (an amount typed with three decimals stays what it was).
std::string AmountText(double value);

}  // namespace paxly::setup
