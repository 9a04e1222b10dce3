#pragma once
// The caller's basket: up to 15 lines, each a quantity and a copy of everything about the
// item that pricing, the extra questions, shipping and the account upgrade need later.
// Pure rules only; the screens that change the basket are in basket_screens.h.
//
// Money is computed in doubles and never rounded here; it is rounded to two decimals only
// where it is shown or written, so shown line totals need not add up to the shown grand
// total in the last cent.

#include <array>
#include <cstdint>
#include <string>

namespace paxly {

// Lines of one order; they are shown as the letters below.
inline constexpr int kMaxBasketLines = 15;
inline constexpr char kLineLetters[] = "ABCDEFGHIJKLMNO";

struct BasketLine {
  std::int16_t ItemNumber = -1;
  std::string Description;  // CountedString[30]; a line is in use exactly when this is not empty
  std::int16_t Quantity = 0;
  double QuantityValue = 0;
  double UnitCost = 0;
  double ExtraCharge = 0;
  bool ExtraChargePerUnit = false;
  bool Taxable = false;
  bool ChangeProfile = false;
  std::string NewProfile;  // CountedString[255]
  std::int16_t UpgradePriority = 0;
  std::array<std::string, 10> ExcludedProfiles;  // CountedString[10] each
  std::int16_t MinutesPerDay = 0;
  std::int16_t ExpireDays = 0;
  bool RemoveExpireDate = false;
  bool VerifyShipping = false;
  std::string ExtraQuestions;  // CountedString[255]
  std::int32_t AccountCredits = 0;
  std::int32_t NetmailCredits = 0;
  std::int32_t BillingCredits = 0;

  bool operator==(const BasketLine&) const = default;
};

struct OrderBasket {
  std::int16_t LineCount = 0;
  std::array<BasketLine, kMaxBasketLines> Lines;  // Lines[0] is line 1 ("A")
  bool ExpiryRemoved = false;

  BasketLine& Line(int n) { return Lines[static_cast<std::size_t>(n - 1)]; }
  const BasketLine& Line(int n) const { return Lines[static_cast<std::size_t>(n - 1)]; }
  bool Empty() const { return LineCount == 0; }

  bool operator==(const OrderBasket&) const = default;
};

// What clearing the basket also resets outside it: the ship-to mark of the payer's data and
// the expiry-removal flag and three credits of a redeemed code.
struct BasketCompanions {
  bool* ShipToPresent = nullptr;
  bool* CodeRemovesExpiry = nullptr;
  std::int32_t* CodeCredits[3] = {nullptr, nullptr, nullptr};
};

void ClearLine(OrderBasket& basket, int n);
void ClearBasket(OrderBasket& basket, const BasketCompanions& companions = {});

// The number of the first line that holds the same item as `candidate` (a line filled from
// the item in the buffer), compared on the fields that identify an item; 0 when none does.
int FindLine(const OrderBasket& basket, const BasketLine& candidate);

// Removes line n (1..LineCount), moving the lines above it down one place. Returns false and
// changes nothing for any other n.
bool RemoveBasketLine(OrderBasket& basket, int n);

// Adds `line` as the next line; false when the basket is full.
bool AppendBasketLine(OrderBasket& basket, const BasketLine& line);

struct LineAmounts {
  double base = 0;   // quantity x unit cost
  double tax = 0;    // on the base only
  double plus = 0;   // the extra charge, never taxed
  double total = 0;
};

// The arithmetic of one line; `taxed` says whether this line's Taxable mark is honoured.
LineAmounts LineArithmetic(const BasketLine& line, double tax_rate, bool taxed);

// The review taxes every Taxable line; the written order table only when the payer's state
// is not empty and occurs within the sysop's state code.
bool PayerIsTaxed(const std::string& payer_state, const std::string& state_code);

double GrandTotal(const OrderBasket& basket, double tax_rate, bool taxed);

// `count` times `each`, kept within int32 (an item's credits are at most 2147483647).
std::int32_t CreditsForQuantity(std::int32_t each, std::int16_t count);

struct UpgradeChoice {
  bool change = false;
  std::string new_profile;
  std::int16_t minutes = 0;
  std::int16_t days = 0;
  std::int16_t best_priority = -1;

  bool operator==(const UpgradeChoice&) const = default;
};

// The line of highest priority that changes the profile decides (the first of equals); when
// it excludes the caller's profile nothing changes, though its days still count.
UpgradeChoice ChooseUpgrade(const OrderBasket& basket, const std::string& caller_profile);

}  // namespace paxly
