/*
 * Works out what a basket changes in the caller's account, puts it into the account in memory,
 * writes the node files and words the result for the log. ChangeAccountForOrder takes one profile,
 * minutes and days from ChooseUpgrade, while credits are summed over the basket's lines. The
 * account and basket in Store are shared by the steps, so order matters: the new date is computed
 * before the account changes, and the expiry flag is read after.
 */
#include "door/record/upgrades.h"

#include <limits>

#include "common/number_text.h"
#include "door/record/text_block.h"
#include "door/screen/date_time.h"
#include "door/screen/text_utils.h"
#include "door/screen/wildcat_node.h"
#include "door/store/store.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// The sum is clamped after each line, not once at the end: a balance of 2147483600 plus 100 is
// held at 2147483647, and a following line of -100 brings it to 2147483547.
void AddLineCredits(const OrderBasket& basket, UserRecord& record) {
  for (const BasketLine& line : basket.Lines) {
    record.SetAccountBalance(AddCredits(record.AccountBalance(), line.AccountCredits));
    record.SetNetmailBalance(AddCredits(record.NetmailBalance(), line.NetmailCredits));
    record.SetBillingCredits(AddCredits(record.BillingCredits(), line.BillingCredits));
  }
}

bool AnyLineRemovesExpiry(const OrderBasket& basket) {
  for (const BasketLine& line : basket.Lines) {
    if (line.RemoveExpireDate) return true;
  }
  return false;
}

void ApplyWildcat4(Store& store, const UpgradeChoice& choice) {
  NodeAccount& account = store.account;
  if (account.user_record) AddLineCredits(store.basket, *account.user_record);
  if (choice.change) {
    // The name is cut before it is stored, so that the account and the user record hold the same
    // text.
    account.profile = TrimRight(choice.new_profile).substr(0, kUserProfileCapacity);
    if (account.user_record) account.user_record->SetProfile(account.profile);
  }
  if (account.user_record && choice.days > 0) {
    account.user_record->SetExpiryDay(
        store.calendar.NewExpiryDay(account.user_record->ExpiryDay(), choice.days));
  }
  // Has to come after the days were added, so that a removal wins over an extension in the same
  // basket. The flag is set even without a user record, because the upgrade lines are chosen by
  // it.
  if (AnyLineRemovesExpiry(store.basket) || store.basket.ExpiryRemoved) {
    if (account.user_record) account.user_record->SetExpiryDay(kNoDate);
    store.basket.ExpiryRemoved = true;
  }
  if (choice.minutes > 0) account.Line(kSysInfoMinutesLine) = FormatWhole(choice.minutes);
}

// Only minutes and profile are handled for this version; credits and expiry in the account stay
// untouched, though the outcome may still carry a new date.
void ApplyWildcat3(Store& store, const UpgradeChoice& choice) {
  NodeAccount& account = store.account;
  if (choice.minutes > 0) account.Line(kUserInfoMinutesLine) = FormatWhole(choice.minutes);
  if (choice.change) {
    account.profile = TrimRight(choice.new_profile);
    account.Line(kUserInfoProfileLine) = account.profile;
  }
}

// The date the winning line's days lead to, by the rule the account itself follows: from
// the user record's day number under Wildcat 4.xx, else from the date read at the start.
std::string NewExpiryDate(const Store& store, int days) {
  const NodeAccount& account = store.account;
  if (store.state.Wildcat4 && account.user_record) {
    return FormatDate("mm/dd/yy",
                      store.calendar.NewExpiryDay(account.user_record->ExpiryDay(), days));
  }
  return store.calendar.NewExpiry(account.expiry_date, days);
}

}  // namespace

std::int32_t AddCredits(std::int32_t balance, std::int32_t amount) {
  // Two 32-bit values cannot overflow a 64-bit sum, so the comparisons see the exact result:
  // 2147483647 + 1 is 2147483648 here and comes back as 2147483647.
  const std::int64_t sum = std::int64_t{balance} + amount;
  if (sum > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (sum < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(sum);
}

UpgradeOutcome ChangeAccountForOrder(Store& store) {
  UpgradeOutcome outcome;
  outcome.choice = ChooseUpgrade(store.basket, store.account.profile);
  // Must run before ApplyWildcat4 stores the later day in the user record; computed afterwards, 30
  // days bought on a running account would be reported as 60.
  if (outcome.choice.days > 0) outcome.new_expiry_date = NewExpiryDate(store, outcome.choice.days);
  const StoreState& state = store.state;
  if (!state.Generic) {
    if (state.Wildcat4) ApplyWildcat4(store, outcome.choice);
    if (state.Wildcat3) ApplyWildcat3(store, outcome.choice);
  }
  outcome.expiry_removed = store.basket.ExpiryRemoved;
  return outcome;
}

void WriteUpgradedAccount(Store& store) {
  const StoreState& state = store.state;
  if (!state.Generic && !state.LocalVisit && (state.Wildcat3 || state.Wildcat4)) {
    WriteNodeFiles(store.CallerNode(), store.account, store.services);
  }
}

UpgradeOutcome ApplyUpgrades(Store& store) {
  const UpgradeOutcome outcome = ChangeAccountForOrder(store);
  WriteUpgradedAccount(store);
  return outcome;
}

std::string WriteUpgradeLines(const Store& store, const UpgradeOutcome& outcome) {
  TextBlock out;
  // account.profile may already hold the new profile by now, so the old one is taken from
  // short_profile, which the changes above leave alone.
  const std::string& start_profile = store.account.short_profile;
  if (!store.state.Generic) {
    const std::string new_profile = TrimRight(outcome.choice.new_profile);
    // An order for the profile the caller already has counts as no change; trimming both sides
    // keeps padding from making them differ.
    const bool changed = outcome.choice.change && new_profile != TrimRight(start_profile);
    out << "Upgraded from........: " + PadCut(start_profile, kShortProfileLength) +
               "     Upgraded to......: " + (changed ? new_profile : "NO LEVEL CHANGE");
  }
  if (outcome.expiry_removed) {
    out << "Expire Date REMOVED By Paxly -*- Users EXPIRE now based on credits";
  } else if (outcome.choice.days > 0) {
    out << "Current Expire Date..: " + store.account.expiry_date +
               "       New Expire Date..: " + outcome.new_expiry_date;
  }
  return out.Take();
}

}  // namespace paxly
