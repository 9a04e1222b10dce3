#include "door/store/basket.h"

#include <limits>

#include "door/screen/text_utils.h"

namespace paxly {

void ClearLine(OrderBasket& basket, int n) {
  if (n < 1 || n > kMaxBasketLines) return;
  basket.Line(n) = BasketLine{};
}

void ClearBasket(OrderBasket& basket, const BasketCompanions& companions) {
  for (int n = 1; n <= kMaxBasketLines; ++n) ClearLine(basket, n);
  basket.ExpiryRemoved = false;
  if (companions.ShipToPresent) *companions.ShipToPresent = false;
  if (companions.CodeRemovesExpiry) *companions.CodeRemovesExpiry = false;
  // Null pointers are skipped, so the default companions clear the basket alone.
  for (std::int32_t* credits : companions.CodeCredits) {
    if (credits) *credits = 0;
  }
  basket.LineCount = 0;
}

int FindLine(const OrderBasket& basket, const BasketLine& candidate) {
  for (int n = 1; n <= basket.LineCount && n <= kMaxBasketLines; ++n) {
    const BasketLine& line = basket.Line(n);
    // Quantity is left out, so an item is found whatever number was ordered. Exact comparison of
    // the prices suits values copied from the same item.
    if (line.ItemNumber == candidate.ItemNumber && line.Description == candidate.Description &&
        line.UnitCost == candidate.UnitCost && line.ExtraCharge == candidate.ExtraCharge &&
        line.Taxable == candidate.Taxable && line.MinutesPerDay == candidate.MinutesPerDay &&
        line.ExpireDays == candidate.ExpireDays &&
        line.ExtraQuestions == candidate.ExtraQuestions &&
        line.UpgradePriority == candidate.UpgradePriority) {
      return n;
    }
  }
  return 0;
}

bool RemoveBasketLine(OrderBasket& basket, int n) {
  if (n < 1 || n > basket.LineCount || n > kMaxBasketLines) return false;
  for (int k = n; k < kMaxBasketLines; ++k) basket.Line(k) = basket.Line(k + 1);
  basket.LineCount = static_cast<std::int16_t>(basket.LineCount - 1);
  for (int k = basket.LineCount + 1; k <= kMaxBasketLines; ++k) ClearLine(basket, k);
  return true;
}

bool AppendBasketLine(OrderBasket& basket, const BasketLine& line) {
  if (basket.LineCount >= kMaxBasketLines) return false;
  basket.LineCount = static_cast<std::int16_t>(basket.LineCount + 1);
  basket.Line(basket.LineCount) = line;
  return true;
}

LineAmounts LineArithmetic(const BasketLine& line, double tax_rate, bool taxed) {
  LineAmounts a;
  // For 3 units at 10.00, a rate of 0.05 and 2.00 extra per unit: base 30.00, tax 1.50, plus 6.00,
  // total 37.50.
  a.base = line.QuantityValue * line.UnitCost;
  a.tax = (taxed && line.Taxable) ? a.base * tax_rate : 0.0;
  a.plus = line.ExtraChargePerUnit ? line.ExtraCharge * line.QuantityValue : line.ExtraCharge;
  a.total = a.base + a.tax + a.plus;
  return a;
}

bool PayerIsTaxed(const std::string& payer_state, const std::string& state_code) {
  // The empty test is needed because find() locates an empty string at position 0.
  return !payer_state.empty() && state_code.find(payer_state) != std::string::npos;
}

double GrandTotal(const OrderBasket& basket, double tax_rate, bool taxed) {
  double total = 0;
  for (int n = 1; n <= basket.LineCount && n <= kMaxBasketLines; ++n) {
    total += LineArithmetic(basket.Line(n), tax_rate, taxed).total;
  }
  return total;
}

std::int32_t CreditsForQuantity(std::int32_t each, std::int16_t count) {
  // Multiplied in 64 bits, where no overflow is possible: 2147483647 x 2 is 4294967294, which is
  // then held at 2147483647.
  const std::int64_t product = static_cast<std::int64_t>(each) * count;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  if (product > kMax) return static_cast<std::int32_t>(kMax);
  if (product < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(product);
}

UpgradeChoice ChooseUpgrade(const OrderBasket& basket, const std::string& caller_profile) {
  UpgradeChoice choice;
  const std::string caller = UpperCase(TrimRight(caller_profile));
  for (int n = 1; n <= kMaxBasketLines; ++n) {
    const BasketLine& line = basket.Line(n);
    // Skipping equal priorities lets the first of them win. The start value of -1 lets priority 0
    // win but no negative one.
    if (!line.ChangeProfile || line.UpgradePriority <= choice.best_priority) continue;
    // A new winner decides alone: an excluded winner must not keep the minutes or the
    // profile of a lower line it displaced.
    choice.change = false;
    choice.new_profile.clear();
    choice.minutes = 0;
    choice.best_priority = line.UpgradePriority;
    choice.days = line.ExpireDays;
    bool excluded = false;
    // Without this test an empty profile would equal the unused, empty entries of the exclusion
    // list and block the upgrade.
    if (!caller.empty()) {
      for (const std::string& profile : line.ExcludedProfiles) {
        if (UpperCase(TrimRight(profile)) == caller) excluded = true;
      }
    }
    if (!excluded) {
      choice.change = true;
      choice.new_profile = line.NewProfile;
      choice.minutes = line.MinutesPerDay;
    }
  }
  return choice;
}

}  // namespace paxly
