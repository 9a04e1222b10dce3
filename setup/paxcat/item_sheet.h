#pragma once
// The items as a sheet: one row per item, one column per field of the item record, named as
// the record names it. Lists are numbered columns (DetailLine1..DetailLine10,
// ExcludedProfile1..10, IfProfile1..10, ThenProfile1..10); money has two decimals; flags are
// Y or N; texts are exported exactly as stored (a default profile padded to 10 characters,
// a detail line with its trailing blanks), so an unchanged sheet imports to the same bytes.
//
// Category and ItemNumber come first. ItemNumber is written for the reader; an import numbers
// the items of each category 1, 2, ... in the sheet's order, whatever the column says.

#include <string>
#include <string_view>
#include <vector>

#include "common/item_record.h"
#include "setup/paxcat/cell_checks.h"

namespace paxly::setup {

enum ItemColumn : int {
  kItemCategory,
  kItemNumberColumn,
  kDescriptionColumn,
  kItemCostColumn,
  kDetailLine1,
  kDefaultProfileColumn = kDetailLine1 + kDetailLineCount,
  kUpgradePriorityColumn,
  kChangeProfileColumn,
  kTaxableColumn,
  kExcludedProfile1,
  kMinutesPerDayColumn = kExcludedProfile1 + kItemProfileCount,
  kExpireDaysColumn,
  kExtraQuestionsColumn,
  kExtraChargeAmountColumn,
  kExtraChargeLabelColumn,
  kMaxQuantityColumn,
  kExtraChargePerUnitColumn,
  kIfProfile1,
  kThenProfile1 = kIfProfile1 + kItemProfileCount,
  kAddAccountCreditsColumn = kThenProfile1 + kItemProfileCount,
  kAddNetmailCreditsColumn,
  kAddBillingCreditsColumn,
  kNotesColumn,
  kRemoveExpireDateColumn,
  kVerifyShippingColumn,
  kAttachedFileColumn,
  kItemColumnCount
};

// The header row, in export order.
const std::vector<std::string>& ItemColumnNames();

// The row of `item` of category `letter` into `cells` (UTF-8, in ItemColumnNames order);
// the strings of the last row are filled again.
void ItemCells(char letter, const ItemRecord& item, std::vector<std::string>& cells);

// The item a row describes, numbered `number`, from its cells in ItemColumnNames order
// (cells[kItemCategory] is the caller's to check), into `item`. Every field is checked as its
// editor checks it; a bad one adds a fault through `checker`, and `item` is then no record
// to store. Profiles are looked up in `profiles`. Every field is set from its cell, and
// `item.raw` is left as it is, so one record (from ItemRecord::New) can take row after row
// without making its strings again.
void ItemFromCells(const std::vector<std::string_view>& cells, std::int16_t number,
                   ProfileBook& profiles, CellChecker& checker, ItemRecord& item);

}  // namespace paxly::setup
