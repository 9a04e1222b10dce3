/*
 * Builds a basket line from an item record by copying its fields, choosing the profile through
 * LineProfile and scaling the credits, and finds an item in the basket by building such a line
 * again for FindLine to compare.
 */
#include "door/store/basket_fill.h"

#include "common/counted_string.h"
#include "door/screen/text_utils.h"

namespace paxly {

std::string LineProfile(const ItemRecord& item, const std::string& caller_profile) {
  if (item.ChangeProfile) {
    const std::string caller = TrimRight(caller_profile);
    for (int e = 0; e < kItemProfileCount; ++e) {
      // Both sides are trimmed only for the comparison; the profile returned keeps its stored
      // blanks. A caller "SILVER  " matches a rule "SILVER    ".
      const std::string rule = TrimRight(item.IfProfile[static_cast<std::size_t>(e)]);
      if (!rule.empty() && rule == caller) {  // an empty rule is an unused one
        return item.ThenProfile[static_cast<std::size_t>(e)];
      }
    }
  }
  return item.DefaultProfile;
}

BasketLine MakeBasketLine(const ItemRecord& item, std::int16_t quantity,
                          const std::string& caller_profile) {
  BasketLine line;
  line.ItemNumber = item.ItemNumber;
  line.Description = FitCountedString(item.Description, 30);
  line.Quantity = quantity;
  // The same count as Quantity, kept for amounts and display; a change to one must be made to
  // both.
  line.QuantityValue = quantity;
  line.UnitCost = item.ItemCost;
  line.ExtraCharge = item.ExtraChargeAmount;
  line.ExtraChargePerUnit = item.ExtraChargePerUnit;
  line.Taxable = item.Taxable;
  line.ChangeProfile = item.ChangeProfile;
  // Filled even when ChangeProfile is false, so readers must test that flag first.
  line.NewProfile = LineProfile(item, caller_profile);
  line.UpgradePriority = item.UpgradePriority;
  line.ExcludedProfiles = item.ExcludedProfiles;
  line.MinutesPerDay = item.MinutesPerDay;
  line.ExpireDays = item.ExpireDays;
  line.RemoveExpireDate = item.RemoveExpireDate;
  line.VerifyShipping = item.VerifyShipping;
  line.ExtraQuestions = item.ExtraQuestions;
  line.AccountCredits = CreditsForQuantity(item.AddAccountCredits, quantity);
  line.NetmailCredits = CreditsForQuantity(item.AddNetmailCredits, quantity);
  line.BillingCredits = CreditsForQuantity(item.AddBillingCredits, quantity);
  return line;
}

int FindItemLine(const OrderBasket& basket, const ItemRecord& item) {
  // Quantity 1 and the empty profile are placeholders: FindLine ignores the quantity, credits and
  // new profile.
  return FindLine(basket, MakeBasketLine(item, 1, ""));
}

}  // namespace paxly
