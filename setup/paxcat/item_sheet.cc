/*
 * Turns item records into rows of spreadsheet cells and such rows back into records. Both
 * directions address cells by the same column numbers, which also index the header names used in
 * faults. On the way in, ItemReader passes each cell to the CellChecker and stores only what comes
 * back accepted. Rules that join several fields are checked last, and only when the row's single
 * cells raised no fault.
 */
#include "setup/paxcat/item_sheet.h"

#include "common/number_text.h"
#include "common/system_config.h"
#include "setup/catalog/item_edits.h"
#include "setup/kit/helpers.h"
#include "setup/kit/line_editor.h"
#include "setup/paxcat/cell_text.h"

namespace paxly::setup {
namespace {

// The editors' field widths and ranges.
constexpr std::size_t kDescriptionWidth = 30;
constexpr std::size_t kProfileWidth = kProfileNameLength;
constexpr std::size_t kLabelWidth = 15;
constexpr std::size_t kNotesWidth = 30;
constexpr std::size_t kAttachedFileWidth = 30;
constexpr int kAmountWidth = 7;
constexpr double kMaxAmount = 9999;
constexpr int kCreditsWidth = 10;
// The largest signed 32-bit number has ten digits, as many as kCreditsWidth. The width alone would
// also let 9999999999 through, so the range is handed over with it.
constexpr std::int64_t kMaxCredits = 2147483647;

std::string YesNo(bool value) { return value ? "Y" : "N"; }

// Names are placed by column number, so the order of these assignments does not matter. A column
// added to the numbering needs a line here and in ItemCells, or its name and its cell stay empty.
std::vector<std::string> MakeNames() {
  std::vector<std::string> names(kItemColumnCount);
  names[kItemCategory] = "Category";
  names[kItemNumberColumn] = "ItemNumber";
  names[kDescriptionColumn] = "Description";
  names[kItemCostColumn] = "ItemCost";
  for (int e = 0; e < kDetailLineCount; ++e) {
    names[kDetailLine1 + e] = "DetailLine" + std::to_string(e + 1);
  }
  names[kDefaultProfileColumn] = "DefaultProfile";
  names[kUpgradePriorityColumn] = "UpgradePriority";
  names[kChangeProfileColumn] = "ChangeProfile";
  names[kTaxableColumn] = "Taxable";
  // Each of the three groups must have consecutive column numbers, since a column is found as the
  // group's first plus e; the headings count from 1, so e = 0 gives "IfProfile1".
  for (int e = 0; e < kItemProfileCount; ++e) {
    names[kExcludedProfile1 + e] = "ExcludedProfile" + std::to_string(e + 1);
    names[kIfProfile1 + e] = "IfProfile" + std::to_string(e + 1);
    names[kThenProfile1 + e] = "ThenProfile" + std::to_string(e + 1);
  }
  names[kMinutesPerDayColumn] = "MinutesPerDay";
  names[kExpireDaysColumn] = "ExpireDays";
  names[kExtraQuestionsColumn] = "ExtraQuestions";
  names[kExtraChargeAmountColumn] = "ExtraChargeAmount";
  names[kExtraChargeLabelColumn] = "ExtraChargeLabel";
  names[kMaxQuantityColumn] = "MaxQuantity";
  names[kExtraChargePerUnitColumn] = "ExtraChargePerUnit";
  names[kAddAccountCreditsColumn] = "AddAccountCredits";
  names[kAddNetmailCreditsColumn] = "AddNetmailCredits";
  names[kAddBillingCreditsColumn] = "AddBillingCredits";
  names[kNotesColumn] = "Notes";
  names[kRemoveExpireDateColumn] = "RemoveExpireDate";
  names[kVerifyShippingColumn] = "VerifyShipping";
  names[kAttachedFileColumn] = "AttachedFile";
  return names;
}

// Reads the cells of one row into an item; each field as its editor stores it.
class ItemReader {
 public:
  // Only references are kept, so the cells, the profile book and the checker must outlive the
  // reader.
  ItemReader(const std::vector<std::string_view>& cells, ProfileBook& profiles,
             CellChecker& checker)
      : cells_(cells), names_(ItemColumnNames()), profiles_(profiles), checker_(checker) {}

  // The index is not checked: the row must already have a cell for every column that is read.
  std::string_view Cell(int column) const { return cells_[static_cast<std::size_t>(column)]; }
  const std::string& Name(int column) const { return names_[static_cast<std::size_t>(column)]; }

  // As in the other readers here, a cell the checker gives nothing for leaves the field as it was.
  void Text(int column, std::size_t width, std::string& field) {
    if (auto text = checker_.LineText(Name(column), Cell(column), width)) field = *text;
  }
  void Amount(int column, double& field) {
    if (auto value = checker_.Amount(Name(column), Cell(column), kAmountWidth, kMaxAmount)) {
      field = *value;
    }
  }
  // The lowest value is always 0. The cast to T checks nothing, so `high` must be a value the
  // field's type can hold.
  template <typename T>
  void Whole(int column, int width, std::int64_t high, T& field) {
    if (auto value = checker_.Whole(Name(column), Cell(column), width, 0, high)) {
      field = static_cast<T>(*value);
    }
  }
  void Flag(int column, bool& field) {
    if (auto value = checker_.YesNo(Name(column), Cell(column))) field = *value;
  }
  // A profile name as the editor takes it (capitals), checked against WCSEC.DAT when
  // `looked_up`; empty when the cell is.
  void Profile(int column, bool looked_up, std::string& field) {
    const auto name = checker_.LineText(Name(column), Cell(column), kProfileWidth, true);
    if (!name) return;
    // An empty name means no profile and is not looked up. Accept comes before the assignment, so
    // a name it turns down never reaches the item; whether missing profiles may be added decides
    // which of the two faults is reported.
    if (looked_up && !name->empty() && !profiles_.Accept(*name)) {
      checker_.Fault(Name(column), Cell(column),
                     profiles_.adds_missing()
                         ? "is one new profile too many for one import"
                         : "is not a profile in WCSEC.DAT (--add-profiles adds it)");
      return;
    }
    field = *name;
  }

 private:
  const std::vector<std::string_view>& cells_;
  const std::vector<std::string>& names_;
  ProfileBook& profiles_;
  CellChecker& checker_;
};

// The selection screen stores the chosen question digits in ascending order; a digit kept
// for a question whose label was emptied later stays, so the labels are not asked here.
bool QuestionDigits(std::string_view text) {
  static const SystemConfig kNoLabels{};
  // The text is good when it survives the round trip through the selection. "720" would come back
  // in ascending order as "027", which differs, so it is refused.
  return QuestionSelection(kNoLabels, text).Digits() == text;
}

}  // namespace

const std::vector<std::string>& ItemColumnNames() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference, as ItemReader does.
  static const std::vector<std::string> names = MakeNames();
  return names;
}

void ItemCells(char letter, const ItemRecord& item, std::vector<std::string>& cells) {
  // The caller's strings are reused from row to row. Each named column is written again below, so
  // nothing of the previous item shows through.
  cells.resize(kItemColumnCount);
  // The category letter comes from the caller, not from the record. ItemFromCells does not read
  // this cell either, and it takes the item number as an argument.
  cells[kItemCategory].assign(1, letter);
  cells[kItemNumberColumn] = FormatWhole(item.ItemNumber);
  Cp437ToUtf8(item.Description, cells[kDescriptionColumn]);
  cells[kItemCostColumn] = AmountText(item.ItemCost);
  for (int e = 0; e < kDetailLineCount; ++e) {
    Cp437ToUtf8(item.DetailLines[static_cast<std::size_t>(e)], cells[kDetailLine1 + e]);
  }
  // A default stored with padding keeps its blanks in the cell; AppendCsvRow quotes a field that
  // ends in one, so they are not lost in the file.
  Cp437ToUtf8(item.DefaultProfile, cells[kDefaultProfileColumn]);
  cells[kUpgradePriorityColumn] = FormatWhole(item.UpgradePriority);
  cells[kChangeProfileColumn] = YesNo(item.ChangeProfile);
  cells[kTaxableColumn] = YesNo(item.Taxable);
  for (int e = 0; e < kItemProfileCount; ++e) {
    const auto n = static_cast<std::size_t>(e);
    Cp437ToUtf8(item.ExcludedProfiles[n], cells[kExcludedProfile1 + e]);
    Cp437ToUtf8(item.IfProfile[n], cells[kIfProfile1 + e]);
    Cp437ToUtf8(item.ThenProfile[n], cells[kThenProfile1 + e]);
  }
  cells[kMinutesPerDayColumn] = FormatWhole(item.MinutesPerDay);
  cells[kExpireDaysColumn] = FormatWhole(item.ExpireDays);
  Cp437ToUtf8(item.ExtraQuestions, cells[kExtraQuestionsColumn]);
  cells[kExtraChargeAmountColumn] = AmountText(item.ExtraChargeAmount);
  Cp437ToUtf8(item.ExtraChargeLabel, cells[kExtraChargeLabelColumn]);
  cells[kMaxQuantityColumn] = FormatWhole(item.MaxQuantity);
  cells[kExtraChargePerUnitColumn] = YesNo(item.ExtraChargePerUnit);
  cells[kAddAccountCreditsColumn] = FormatWhole(item.AddAccountCredits);
  cells[kAddNetmailCreditsColumn] = FormatWhole(item.AddNetmailCredits);
  cells[kAddBillingCreditsColumn] = FormatWhole(item.AddBillingCredits);
  Cp437ToUtf8(item.Notes, cells[kNotesColumn]);
  cells[kRemoveExpireDateColumn] = YesNo(item.RemoveExpireDate);
  cells[kVerifyShippingColumn] = YesNo(item.VerifyShipping);
  Cp437ToUtf8(item.AttachedFile, cells[kAttachedFileColumn]);
}

// The item is filled in as the cells are read, so after a fault it is a mix of new and earlier
// values. A caller must compare the checker's fault count before and after, and use the item only
// when it has not grown.
void ItemFromCells(const std::vector<std::string_view>& cells, std::int16_t number,
                   ProfileBook& profiles, CellChecker& checker, ItemRecord& item) {
  item.ItemNumber = number;
  ItemReader read(cells, profiles, checker);
  // The checker may bring faults from earlier rows, so this row is judged by the change in the
  // count and not by its being zero.
  const std::size_t faults_before = checker.faults();

  read.Text(kDescriptionColumn, kDescriptionWidth, item.Description);
  read.Amount(kItemCostColumn, item.ItemCost);
  for (int e = 0; e < kDetailLineCount; ++e) {
    const int column = kDetailLine1 + e;
    if (auto line = checker.DetailLine(read.Name(column), read.Cell(column),
                                       e == kDetailLineCount - 1)) {
      item.DetailLines[static_cast<std::size_t>(e)] = *line;
    }
  }
  // The profile changes editor stores the default padded to 10; an item whose default was
  // never set (or was dropped by answering "no" to changing profiles) has none at all.
  read.Profile(kDefaultProfileColumn, true, item.DefaultProfile);
  // The cell is asked, not the field, so an empty cell leaves the default truly empty instead of
  // ten blanks. Padding comes after the lookup, which is given the name as the checker returned
  // it.
  if (!read.Cell(kDefaultProfileColumn).empty()) {
    item.DefaultProfile = StoredDefaultProfile(item.DefaultProfile);
  }
  read.Whole(kUpgradePriorityColumn, 3, 999, item.UpgradePriority);
  read.Flag(kChangeProfileColumn, item.ChangeProfile);
  read.Flag(kTaxableColumn, item.Taxable);
  for (int e = 0; e < kItemProfileCount; ++e) {
    const auto n = static_cast<std::size_t>(e);
    // An excluded profile is not looked up, so a name that WCSEC.DAT does not have passes. The If
    // and Then profiles below must be accepted by the profile book.
    read.Profile(kExcludedProfile1 + e, false, item.ExcludedProfiles[n]);
    read.Profile(kIfProfile1 + e, true, item.IfProfile[n]);
    read.Profile(kThenProfile1 + e, true, item.ThenProfile[n]);
  }
  read.Whole(kMinutesPerDayColumn, 3, 999, item.MinutesPerDay);
  read.Whole(kExpireDaysColumn, 4, 9999, item.ExpireDays);
  // The width allows one digit for each question. An empty cell is stored as it is and means no
  // questions.
  if (auto digits = checker.LineText(read.Name(kExtraQuestionsColumn),
                                     read.Cell(kExtraQuestionsColumn), kExtraQuestionCount)) {
    if (digits->empty() || QuestionDigits(*digits)) {
      item.ExtraQuestions = *digits;
    } else {
      checker.Fault(read.Name(kExtraQuestionsColumn), read.Cell(kExtraQuestionsColumn),
                    "is not question digits 0 to 9 in ascending order, each once (\"027\")");
    }
  }
  read.Amount(kExtraChargeAmountColumn, item.ExtraChargeAmount);
  read.Text(kExtraChargeLabelColumn, kLabelWidth, item.ExtraChargeLabel);
  read.Whole(kMaxQuantityColumn, 4, 9999, item.MaxQuantity);
  read.Flag(kExtraChargePerUnitColumn, item.ExtraChargePerUnit);
  // The three credit fields share one width and one range, 0 to 2147483647.
  read.Whole(kAddAccountCreditsColumn, kCreditsWidth, kMaxCredits, item.AddAccountCredits);
  read.Whole(kAddNetmailCreditsColumn, kCreditsWidth, kMaxCredits, item.AddNetmailCredits);
  read.Whole(kAddBillingCreditsColumn, kCreditsWidth, kMaxCredits, item.AddBillingCredits);
  read.Text(kNotesColumn, kNotesWidth, item.Notes);
  read.Flag(kRemoveExpireDateColumn, item.RemoveExpireDate);
  read.Flag(kVerifyShippingColumn, item.VerifyShipping);
  // Data, checked as the editor checks it: a path is never looked at here, let alone opened.
  read.Text(kAttachedFileColumn, kAttachedFileWidth, item.AttachedFile);
  // A refused cell left its field at an earlier value, so the checks below could report faults
  // that are not in the sheet.
  if (checker.faults() != faults_before) return;

  // What the editors keep true across fields.
  for (int e = 0; e < kItemProfileCount; ++e) {
    const auto n = static_cast<std::size_t>(e);
    // Only a ThenProfile without its partner is a fault: "GOLD" in ThenProfile2 needs an
    // IfProfile2, while an IfProfile with an empty ThenProfile passes here.
    if (!item.ThenProfile[n].empty() && !ThenProfileOffered(item, e)) {
      checker.Fault(read.Name(kThenProfile1 + e), read.Cell(kThenProfile1 + e),
                    "has no IfProfile" + std::to_string(e + 1) + " to change from");
    }
  }
  // What the cost screen would change on leaving is a fault (the item is refused anyway).
  const std::int16_t expire_days = item.ExpireDays;
  // This may change the item, so the days were copied first. With RemoveExpireDate at Y and
  // ExpireDays at 30 the days become 0, which differs from 30 and is reported.
  FinishCostScreen(item);
  if (item.ExpireDays != expire_days) {
    checker.Fault(read.Name(kExpireDaysColumn), read.Cell(kExpireDaysColumn),
                  "must be 0 while RemoveExpireDate is Y");
  }
  // ChangeProfile at N passes without a default. The fault is put on the ChangeProfile cell,
  // though filling in DefaultProfile clears it as well.
  if (item.ChangeProfile && DefaultProfileMissing(item)) {
    checker.Fault(read.Name(kChangeProfileColumn), read.Cell(kChangeProfileColumn),
                  "needs a DefaultProfile: without one no profile is changed");
  }
}

}  // namespace paxly::setup
