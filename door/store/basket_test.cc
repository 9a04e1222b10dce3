/*
 * Pins down the rules of the order basket: line amounts and tax, the written order table, adding,
 * removing, clearing and finding lines, the credit limit and the choice of one upgrade among
 * several. Small builders make lines with only the fields a test cares about, and the baskets are
 * filled through AppendBasketLine as in the program. Amounts are compared as two-decimal text.
 * Whole-line and whole-basket comparisons catch fields that a move or a reset forgot.
 */
#include "door/store/basket.h"

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "door/store/order_table.h"
#include "door/screen/text_lines.h"

#include <algorithm>

namespace paxly {
namespace {

// Takes plain ints so that tests need no casts; values must fit in 16 bits. Fields not set here
// keep the defaults of BasketLine.
BasketLine Line(int item, const std::string& description, int quantity, double cost) {
  BasketLine line;
  line.ItemNumber = static_cast<std::int16_t>(item);
  line.Description = description;
  line.Quantity = static_cast<std::int16_t>(quantity);
  line.QuantityValue = quantity;
  line.UnitCost = cost;
  return line;
}

// Two lines: 2 x 10.00 taxable at 6 percent with 1.50 per unit extra; 1 x 5.00 untaxed with
// a flat 2.00.
OrderBasket ExampleBasket() {
  OrderBasket basket;
  BasketLine a = Line(1, "Gold membership", 2, 10.00);
  a.Taxable = true;
  a.ExtraCharge = 1.50;
  a.ExtraChargePerUnit = true;
  BasketLine b = Line(2, "Door t-shirt", 1, 5.00);
  b.ExtraCharge = 2.00;
  AppendBasketLine(basket, a);
  AppendBasketLine(basket, b);
  return basket;
}

// Rounds to cents only for the comparison, so tiny floating-point differences in a sum do not fail
// a test.
std::string Money(double value) { return FormatFixed(value, 2); }

TEST(BasketArithmetic, ReviewTaxesEveryTaxableLineAndRoundsOnlyWhenShown) {
  const OrderBasket basket = ExampleBasket();
  // The goods cost 2 x 10.00 = 20.00, the tax is 6 percent of that, 1.20, and the extra 2 x 1.50 =
  // 3.00 is itself untaxed: 24.20 in all.
  const LineAmounts a = LineArithmetic(basket.Line(1), 0.06, true);
  // Not taxable, so the rate has no effect: 5.00 plus the flat 2.00.
  const LineAmounts b = LineArithmetic(basket.Line(2), 0.06, true);
  EXPECT_EQ(Money(a.tax), "1.20");
  EXPECT_EQ(Money(a.plus), "3.00");
  EXPECT_EQ(Money(a.total), "24.20");
  EXPECT_EQ(Money(b.tax), "0.00");
  EXPECT_EQ(Money(b.plus), "2.00");
  EXPECT_EQ(Money(b.total), "7.00");
  EXPECT_EQ(Money(GrandTotal(basket, 0.06, true)), "31.20");

  // Three lines of a third each: each would show 0.33, but the total is rounded once.
  OrderBasket thirds;
  for (int i = 0; i < 3; ++i) AppendBasketLine(thirds, Line(i + 1, "x", 1, 1.0 / 3.0));
  // Adding the rounded 0.33 three times would give 0.99.
  EXPECT_EQ(Money(GrandTotal(thirds, 0, true)), "1.00");
}

TEST(BasketArithmetic, WrittenTableTaxesOnlyPayersOfTheSysopsState) {
  struct Case {
    const char* payer_state;
    const char* state_code;
    bool taxed;
  };
  // An empty payer state needs its own case: a plain substring search finds empty text in any
  // state code, which would tax a payer who gave no state.
  const Case cases[] = {
      {"OH", "OH", true}, {"FL", "OH", false}, {"", "OH", false}, {"OH", "", false},
      {"H", "OH", true},  // any text within the state code, as the sysop's setting is read
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PayerIsTaxed(c.payer_state, c.state_code), c.taxed) << c.payer_state;
  }
  const OrderTableText outside = WriteOrderTable(ExampleBasket(), 0.06, "FL", "OH", "$");
  // Without tax the lines come to 23.00 and 7.00; the same basket for an "OH" payer is dearer by
  // the 1.20 tax.
  EXPECT_EQ(Money(outside.total), "30.00");
  const std::vector<std::string> lines = TextFileLines(outside.text);
  // Three header lines, two items, the underline, the total and the closing rule.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], "     2   Gold membership                   10.00    0.00     3.00    23.00");
  EXPECT_EQ(lines[4], "     1   Door t-shirt                       5.00    0.00     2.00     7.00");
  EXPECT_EQ(Money(WriteOrderTable(ExampleBasket(), 0.06, "OH", "OH", "$").total), "31.20");
}

TEST(OrderTable, HasTheBoxedHeaderTotalsAndClosingRuleInCrLfLines) {
  const OrderTableText table = WriteOrderTable(ExampleBasket(), 0.06, "OH", "OH", "$");
  const std::vector<std::string> lines = TextFileLines(table.text);
  ASSERT_EQ(lines.size(), 8u);
  // The column widths 6, 31, 8, 7, 8 and 8 make 68, and the seven border characters bring the line
  // to the 75 checked below.
  const std::string top = "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xD1" + std::string(31, '\xCD') +
                          "\xD1" + std::string(8, '\xCD') + "\xD1" + std::string(7, '\xCD') +
                          "\xD1" + std::string(8, '\xCD') + "\xD1" + std::string(8, '\xCD') +
                          "\xB8";
  EXPECT_EQ(lines[0], top);
  EXPECT_EQ(lines[1],
            "\xB3 Quan \xB3    Item short description     \xB3  Each  \xB3  Tax  \xB3  Plus  "
            "\xB3  Total \xB3");
  // The lower border differs from the upper one only in its two corners and its column joins, so
  // it is derived from it.
  std::string bottom = top;
  bottom.front() = '\xD4';
  bottom.back() = '\xBE';
  for (char& c : bottom) {
    if (c == '\xD1') c = '\xCF';
  }
  EXPECT_EQ(lines[2], bottom);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].size(), 75u);
  EXPECT_EQ(lines[3], "     2   Gold membership                   10.00    1.20     3.00    24.20");
  EXPECT_EQ(lines[5], std::string(67, ' ') + "_______");
  EXPECT_EQ(lines[6], std::string(58, ' ') + "Total  $   31.20");
  EXPECT_EQ(lines[7], kRuleLine);
  // Together with the two counts this shows that the eight lines have one CR and one LF apiece,
  // and that the last line is ended too.
  EXPECT_EQ(table.text.substr(table.text.size() - 2), "\r\n");
  EXPECT_EQ(std::count(table.text.begin(), table.text.end(), '\n'), 8);
  EXPECT_EQ(std::count(table.text.begin(), table.text.end(), '\r'), 8);

  // A description of the full 30 characters keeps a blank before the cost column.
  OrderBasket wide;
  AppendBasketLine(wide, Line(1, std::string(30, 'W'), 1, 1));
  EXPECT_EQ(TextFileLines(WriteOrderTable(wide, 0, "", "", "$").text)[3],
            "     1   " + std::string(30, 'W') + "     1.00    0.00     0.00     1.00");
}

TEST(Basket, RemovingLineBOfThreeMovesCDownWithAllItsValuesAndClearsTheTop) {
  OrderBasket basket;
  AppendBasketLine(basket, Line(1, "A item", 1, 1));
  AppendBasketLine(basket, Line(2, "B item", 1, 2));
  // Given values well away from the defaults, including the last excluded profile set here, so
  // that the comparison after the move notices a field left behind.
  BasketLine c = Line(3, "C item", 4, 3);
  c.ChangeProfile = true;
  c.NewProfile = "GOLD";
  c.ExcludedProfiles[9] = "BANNED";
  c.AccountCredits = 300;
  AppendBasketLine(basket, c);

  ASSERT_TRUE(RemoveBasketLine(basket, 2));
  EXPECT_EQ(basket.LineCount, 2);
  EXPECT_EQ(basket.Line(1).Description, "A item");
  EXPECT_EQ(basket.Line(2), c);
  // The vacated slot must equal a fresh line, not just lie beyond LineCount, because ChooseUpgrade
  // reads the slots above the count as well.
  EXPECT_EQ(basket.Line(3), BasketLine{});
  EXPECT_EQ(basket.Line(3).ItemNumber, -1);

  EXPECT_FALSE(RemoveBasketLine(basket, 0));
  // Two lines are left, so 3 is now out of range although it was valid before; refused removals
  // leave the count alone.
  EXPECT_FALSE(RemoveBasketLine(basket, 3));
  EXPECT_EQ(basket.LineCount, 2);
}

TEST(Basket, HoldsFifteenLinesAndTakesAnotherOnlyAfterARemoval) {
  OrderBasket basket;
  for (int i = 1; i <= kMaxBasketLines; ++i) {
    ASSERT_TRUE(AppendBasketLine(basket, Line(i, "item " + std::to_string(i), 1, i)));
  }
  EXPECT_FALSE(AppendBasketLine(basket, Line(16, "one too many", 1, 1)));
  EXPECT_EQ(basket.LineCount, 15);
  // Removing the last line moves no other line, and must still free its slot.
  ASSERT_TRUE(RemoveBasketLine(basket, 15));
  EXPECT_TRUE(AppendBasketLine(basket, Line(16, "now it fits", 1, 1)));
  EXPECT_EQ(basket.Line(15).Description, "now it fits");
}

TEST(Basket, ClearBasketResetsLinesAndTheirCompanions) {
  OrderBasket basket = ExampleBasket();
  basket.ExpiryRemoved = true;
  bool ship_to = true, code_expiry = true;
  std::int32_t credits[3] = {5, 6, 7};
  // The flags and the three credit counters live outside the basket and are passed by pointer, so
  // that one call resets them with the lines.
  ClearBasket(basket, {&ship_to, &code_expiry, {&credits[0], &credits[1], &credits[2]}});
  EXPECT_EQ(basket, OrderBasket{});
  EXPECT_FALSE(ship_to);
  EXPECT_FALSE(code_expiry);
  EXPECT_EQ(credits[0] + credits[1] + credits[2], 0);
}

TEST(Basket, FindLineComparesTheIdentifyingFieldsOnly) {
  OrderBasket basket;
  BasketLine tagged = Line(4, "Silver", 3, 9.95);
  tagged.ExtraQuestions = "02";
  AppendBasketLine(basket, Line(1, "Other", 1, 1));
  AppendBasketLine(basket, tagged);

  BasketLine same = tagged;
  same.Quantity = 1;  // the quantity is not part of what an item is
  same.QuantityValue = 1;
  same.AccountCredits = 99;
  EXPECT_EQ(FindLine(basket, same), 2);

  // The same item number in another category is another item.
  const auto differs = [&](auto change) {
    BasketLine other = tagged;
    change(other);
    return FindLine(basket, other) == 0;
  };
  EXPECT_TRUE(differs([](BasketLine& l) { l.ItemNumber = 5; }));
  // Descriptions are compared exactly: a single trailing blank makes a different item.
  EXPECT_TRUE(differs([](BasketLine& l) { l.Description = "Silver "; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.UnitCost = 9.96; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.ExtraCharge = 1; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.Taxable = true; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.MinutesPerDay = 60; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.ExpireDays = 30; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.ExtraQuestions = "0"; }));
  EXPECT_TRUE(differs([](BasketLine& l) { l.UpgradePriority = 2; }));
  // An empty basket yields 0, which is free to mean "not found" because lines count from 1.
  EXPECT_EQ(FindLine(OrderBasket{}, tagged), 0);
}

TEST(Basket, CreditsForQuantityMultiplyAndStopAtTheLargestInt32) {
  EXPECT_EQ(CreditsForQuantity(100, 3), 300);
  EXPECT_EQ(CreditsForQuantity(0, 999), 0);
  // The true product, 4294967294, would wrap to -2 in 32 bits, turning a large credit into a
  // debit.
  EXPECT_EQ(CreditsForQuantity(2147483647, 2), 2147483647);
  // The product 9,990,000,000 is over the limit although neither factor is near it.
  EXPECT_EQ(CreditsForQuantity(10000000, 999), 2147483647);
}

// The priority also serves as the item number, so upgrades of different priority are different
// items.
BasketLine Upgrade(int priority, const std::string& profile, int minutes, int days) {
  BasketLine line = Line(priority, "upgrade " + profile, 1, 1);
  line.ChangeProfile = true;
  line.UpgradePriority = static_cast<std::int16_t>(priority);
  line.NewProfile = profile;
  line.MinutesPerDay = static_cast<std::int16_t>(minutes);
  line.ExpireDays = static_cast<std::int16_t>(days);
  return line;
}

// The upgrade choice looks at all 15 slots, so a removed line must leave no trace above the
// basket's end: in a full basket the last line is not moved over by anything, and the first
// removal moves line 15 down, leaving its old slot to be cleared.
TEST(ChooseUpgrade, ALineRemovedFromAFullBasketNoLongerCounts) {
  for (int removed : {kMaxBasketLines, 1}) {
    SCOPED_TRACE("removing line " + std::to_string(removed));
    OrderBasket basket;
    for (int i = 1; i <= kMaxBasketLines; ++i) {
      ASSERT_TRUE(AppendBasketLine(basket, Line(i, "item " + std::to_string(i), 1, i)));
    }
    // Overwrites the line in place with an upgrade that would win, so any trace of it left after
    // the removal shows in the choice below.
    basket.Line(removed) = Upgrade(9, "PLATINUM", 120, 365);
    ASSERT_TRUE(RemoveBasketLine(basket, removed));
    EXPECT_EQ(basket.Line(kMaxBasketLines), BasketLine{});
    const UpgradeChoice choice = ChooseUpgrade(basket, "NEW");
    EXPECT_FALSE(choice.change);
    EXPECT_EQ(choice.new_profile, "");
    EXPECT_EQ(choice.minutes, 0);
    EXPECT_EQ(choice.days, 0);
    // -1 means that no line was a candidate, which keeps it apart from a real priority of 0.
    EXPECT_EQ(choice.best_priority, -1);
  }
}

TEST(ChooseUpgrade, HighestPriorityDecidesTiesKeepTheFirstAndExclusionsWin) {
  struct Case {
    const char* name;
    std::vector<BasketLine> lines;
    std::string caller;
    UpgradeChoice expected;
  };
  // The excluded name differs from the caller's in case and trailing blanks, so these cases only
  // pass if the comparison ignores both.
  BasketLine excluding = Upgrade(7, "GOLD", 90, 365);
  excluding.ExcludedProfiles[3] = "vip   ";
  BasketLine plain = Line(9, "no profile change", 1, 1);
  // With priority 99 this line would beat the others if its missing profile change were
  // overlooked.
  plain.UpgradePriority = 99;
  plain.ExpireDays = 500;
  plain.MinutesPerDay = 500;
  // The expected values are the change flag, new profile, minutes, days and best priority. In the
  // excluded case priority 7 wins first and is then refused: the choice does not fall back to
  // SILVER at priority 3, the minutes stay 0 and the winner's 365 days remain.
  const Case cases[] = {
      {"tie keeps the first", {Upgrade(5, "FIRST", 10, 1), Upgrade(5, "SECOND", 20, 2)}, "NEW",
       {true, "FIRST", 10, 1, 5}},
      {"later higher wins", {Upgrade(5, "LOW", 10, 1), Upgrade(9, "HIGH", 20, 2)}, "NEW",
       {true, "HIGH", 20, 2, 9}},
      {"excluded winner changes nothing but keeps its days",
       {Upgrade(3, "SILVER", 30, 30), excluding}, "VIP",
       {false, "", 0, 365, 7}},
      {"exclusion ignores case and trailing blanks", {excluding}, "Vip  ",
       {false, "", 0, 365, 7}},
      {"an empty caller profile is never excluded", {excluding}, "",
       {true, "GOLD", 90, 365, 7}},
      {"lines without a profile change never count", {plain}, "NEW", {false, "", 0, 0, -1}},
      {"nothing in the basket", {}, "NEW", {false, "", 0, 0, -1}},
  };
  for (const Case& c : cases) {
    OrderBasket basket;
    for (const BasketLine& line : c.lines) AppendBasketLine(basket, line);
    EXPECT_EQ(ChooseUpgrade(basket, c.caller), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace paxly
