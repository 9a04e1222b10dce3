/*
 * Applies the items editor's rules to an ItemRecord in memory. The answer functions change the
 * record in place, and their order matters: a typed default profile goes through
 * StoredDefaultProfile first, and FinishProfileChanges then judges the stored text.
 * QuestionSelection keeps the chosen questions apart from the record until Digits turns them back
 * into text that its constructor can read. ItemTexts formats a record for display without changing
 * it.
 */
#include "setup/catalog/item_edits.h"

#include <stdexcept>

#include "common/number_text.h"
#include "common/profiles.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

constexpr std::size_t kChargeLabelWidth = 25;
constexpr std::size_t kAttachedFileWidth = 30;
// Ten digits and two brackets: "[0123456789]" just fits.
constexpr std::size_t kQuestionsWidth = 12;

std::string YesNo(bool value) { return value ? "Y" : "N"; }

}  // namespace

void CopyToClipboard(const ItemRecord& item, std::optional<ItemRecord>& clipboard) {
  clipboard = item;
}

void PasteOver(const ItemRecord& clipboard, ItemRecord& item) {
  // The item's own number and raw bytes go into the copy before the move, because the assignment
  // replaces the whole record.
  ItemRecord pasted = clipboard;
  pasted.ItemNumber = item.ItemNumber;
  pasted.raw = item.raw;
  item = std::move(pasted);
}

void DropProfileChanges(ItemRecord& item) {
  item.UpgradePriority = 0;
  item.ChangeProfile = false;
  item.DefaultProfile.clear();
  item.ExpireDays = 0;
  item.MinutesPerDay = 0;
  for (auto& profile : item.IfProfile) profile.clear();
  for (auto& profile : item.ThenProfile) profile.clear();
}

bool DefaultProfileMissing(const ItemRecord& item) {
  return TrimRight(item.DefaultProfile).empty();
}

std::string StoredDefaultProfile(std::string_view typed) { return PadProfileName(typed); }

// The ten blanks stored for an empty answer count as missing here. Expiry days, minutes and
// conditional pairs keep their values, unlike in DropProfileChanges.
void FinishProfileChanges(ItemRecord& item) {
  if (!DefaultProfileMissing(item)) return;
  item.ChangeProfile = false;
  item.UpgradePriority = 0;
}

void SetIfProfile(ItemRecord& item, int pair, std::string_view typed) {
  // at() throws std::out_of_range for a bad pair, also a negative one, which the cast makes huge.
  // Both lookups come before the first write, so the record is then unchanged.
  auto& if_profile = item.IfProfile.at(static_cast<std::size_t>(pair));
  auto& then_profile = item.ThenProfile.at(static_cast<std::size_t>(pair));
  if (typed.empty()) {
    if_profile.clear();
    then_profile.clear();
  } else {
    if_profile = std::string(typed);
  }
}

bool ThenProfileOffered(const ItemRecord& item, int pair) {
  return !item.IfProfile.at(static_cast<std::size_t>(pair)).empty();
}

std::int16_t StoredMaxQuantity(std::int16_t typed) { return typed <= 0 ? 1 : typed; }

void FinishCostScreen(ItemRecord& item) {
  if (item.RemoveExpireDate) item.ExpireDays = 0;
}

void FinishItemEdit(ItemRecord& item) {
  // Tests the length without trimming: a default of ten blanks leaves ChangeProfile as it was.
  if (item.DefaultProfile.empty()) item.ChangeProfile = false;
}

QuestionSelection::QuestionSelection(const SystemConfig& config, std::string_view stored) {
  for (int q = 0; q < kExtraQuestionCount; ++q) {
    // Blanks are a label: a new SYSTEM.CFG's four blanks make every question available.
    available_[Index(q)] = !config.ExtraQuestion[Index(q)].empty();
  }
  // Stored digits are selected whether or not their question has a label; other characters are
  // skipped and a repeated digit counts once.
  for (const char c : TrimRight(stored)) {
    if (c >= '0' && c <= '9') selected_[Index(c - '0')] = true;
  }
}

std::size_t QuestionSelection::Index(int question) {
  if (question < 0 || question >= kExtraQuestionCount) {
    throw std::out_of_range("extra question " + std::to_string(question));
  }
  return static_cast<std::size_t>(question);
}

void QuestionSelection::Toggle(int question) {
  if (Available(question)) selected_[Index(question)] = !selected_[Index(question)];
}

void QuestionSelection::SelectAll() {
  for (std::size_t q = 0; q < selected_.size(); ++q) {
    if (available_[q]) selected_[q] = true;
  }
}

// Also drops stored questions without a label, which Toggle and SelectAll can't bring back.
void QuestionSelection::ClearAll() { selected_.fill(false); }

std::string QuestionSelection::Digits() const {
  std::string digits;
  for (std::size_t q = 0; q < selected_.size(); ++q) {
    if (selected_[q]) digits += static_cast<char>('0' + q);
  }
  return digits;
}

ItemScreenTexts ItemTexts(const ItemRecord& item) {
  ItemScreenTexts texts;
  // An item's own label (even an empty one) replaces the S&H default, behind the blank that
  // starts every label of the screen.
  texts.charge_label = " " + Fit(item.ExtraChargeLabel, kChargeLabelWidth, '.') + ":";
  const std::string attached = Fit(item.AttachedFile, kAttachedFileWidth);
  // The position decides the row: values[i] belongs to row i + 2, so an entry inserted here shifts
  // those after it.
  texts.values = {
      item.Description,
      FormatFixed(item.ExtraChargeAmount, 2),
      FormatFixed(item.ItemCost, 2, 7),
      YesNo(item.Taxable),
      YesNo(item.ChangeProfile),
      FormatWhole(item.UpgradePriority),
      YesNo(item.VerifyShipping),
      item.RemoveExpireDate ? "Remove Expire Date" : RightAligned(item.ExpireDays, 4),
      RightAligned(item.MinutesPerDay, 4),
      attached,
      ("[" + item.ExtraQuestions + "]").substr(0, kQuestionsWidth),
      PadProfileName(item.DefaultProfile) + " = [Default]",
      "",
      "",
  };
  texts.charge_basis = item.ExtraChargePerUnit ? "On Each Item      " : "On Total Order      ";
  texts.max_quantity = FormatWhole(item.MaxQuantity);
  return texts;
}

}  // namespace paxly::setup
