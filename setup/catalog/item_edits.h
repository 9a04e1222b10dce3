#pragma once
// The items editor's rules on an ItemRecord in memory, apart from its screens: the clipboard,
// the answers that clear or fix fields, the extra question selection and the texts of the
// item screen's value column.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/item_record.h"
#include "common/system_config.h"

namespace paxly::setup {

// ---- The clipboard ----

// The clipboard takes every field of the item; a paste ignores the number and reserved bytes.
void CopyToClipboard(const ItemRecord& item, std::optional<ItemRecord>& clipboard);
// Every field of the clipboard's item over `item`, except ItemNumber and the reserved bytes:
// the item keeps its number, its position and what its record holds behind its fields.
void PasteOver(const ItemRecord& clipboard, ItemRecord& item);

// ---- Answers that change more than their own field ----

// "No" to changing the caller's security profile: no priority, no default or conditional
// profiles, no expiry days and no daily minutes.
void DropProfileChanges(ItemRecord& item);

// The default profile, trailing blanks removed, is empty.
bool DefaultProfileMissing(const ItemRecord& item);
// What the default profile field stores: the name padded with blanks to 10 (ten blanks when
// empty).
std::string StoredDefaultProfile(std::string_view typed);

// After the profile changes editor: without a default profile nothing is changed.
void FinishProfileChanges(ItemRecord& item);
// A conditional pair's "if" profile typed as `typed`: empty clears the whole pair.
void SetIfProfile(ItemRecord& item, int pair, std::string_view typed);
// Whether the "then" column of `pair` is offered: its own "if" profile is set.
bool ThenProfileOffered(const ItemRecord& item, int pair);

// The maximum quantity as typed; 0 or less is stored as 1.
std::int16_t StoredMaxQuantity(std::int16_t typed);
// After the cost screen: a removed expiry date adds no days.
void FinishCostScreen(ItemRecord& item);

// Leaving the edit mode: an item without a default profile (length 0) changes no profile.
void FinishItemEdit(ItemRecord& item);

// ---- Extra questions ----

// Which of SYSTEM.CFG's ten questions can be chosen (those whose label is not empty; blanks
// count as a label) and which are.
class QuestionSelection {
 public:
  QuestionSelection(const SystemConfig& config, std::string_view stored);

  bool Available(int question) const { return available_[Index(question)]; }
  bool Selected(int question) const { return selected_[Index(question)]; }
  // A question without a label cannot be toggled; one already stored stays selected.
  void Toggle(int question);
  void SelectAll();
  void ClearAll();
  // The selected digits in ascending order ("027").
  std::string Digits() const;

 private:
  static std::size_t Index(int question);
  std::array<bool, kExtraQuestionCount> available_{};
  std::array<bool, kExtraQuestionCount> selected_{};
};

// ---- The item screen's value column (rows 2..15 of the window) ----

struct ItemScreenTexts {
  std::string charge_label;  // row 3's label: the extra charge's own, dotted (the S&H default
                             // stands only while no item is shown)
  std::array<std::string, 14> values;  // rows 2..15 at column 33
  std::string charge_basis;  // row 3 at column 45
  std::string max_quantity;  // row 4 at column 55 (after "Max. Qty:" at 45)
};

inline constexpr std::string_view kDefaultChargeLabel = " S&H fee..................:";

ItemScreenTexts ItemTexts(const ItemRecord& item);

}  // namespace paxly::setup
