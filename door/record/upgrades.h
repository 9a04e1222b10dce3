#pragma once
// The account changes an order buys: a new security profile, a later expiry date or none,
// more minutes per day and (under Wildcat 4.xx) more credits. They are computed from the
// basket, put into the caller's node work files (read at the start of the visit) and
// documented in the sysop notice and the order log by the upgrade lines.

#include <cstdint>
#include <string>

#include "door/store/basket.h"

namespace paxly {

struct Store;

// 32-bit credit addition: the exact sum, held at 2147483647 above and -2147483648 below.
std::int32_t AddCredits(std::int32_t balance, std::int32_t amount);

// What one order changed (or would have changed under a generic board).
struct UpgradeOutcome {
  UpgradeChoice choice;          // the winning line's profile, minutes and expiry days
  bool expiry_removed = false;   // the basket's ExpiryRemoved after the changes
  std::string new_expiry_date;   // "mm/dd/yy" when choice.days > 0
};

// Applies the order's changes to the caller's account in `store` and, unless the visit is
// local or the board generic, writes the node work files back. The caller's current profile
// changes at once; the profile and expiry date read at the start of the visit do not.
UpgradeOutcome ApplyUpgrades(Store& store);
// The same in two steps, so that the order's log can be written between them: the changes
// in memory, then the node work files (a no-op where ApplyUpgrades would not write them).
UpgradeOutcome ChangeAccountForOrder(Store& store);
void WriteUpgradedAccount(Store& store);

// The upgrade lines, each ended in CR LF: the profile change (not under a generic board),
// then the expiry removal or the new expiry date.
std::string WriteUpgradeLines(const Store& store, const UpgradeOutcome& outcome);

}  // namespace paxly
