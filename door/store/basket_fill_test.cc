/*
 * Checks the choice of profile by rule, the copying of an item into a basket line and the search
 * for that item afterwards, with one upgrade item built afresh for each use.
 */
#include "door/store/basket_fill.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

// New(3) gives item number 4. Some profiles carry trailing blanks and others none, so the tests
// show where blanks are ignored and where they are kept.
ItemRecord UpgradeItem() {
  ItemRecord item = ItemRecord::New(3);
  item.Description = "Gold upgrade";
  item.ItemCost = 25;
  item.ChangeProfile = true;
  item.DefaultProfile = "GOLD      ";
  item.IfProfile[0] = "NEW";
  item.ThenProfile[0] = "SILVER";
  item.IfProfile[1] = "SILVER    ";
  item.ThenProfile[1] = "PLATINUM";
  item.AddAccountCredits = 100;
  item.AddNetmailCredits = 7;
  item.AddBillingCredits = 2147483647;
  return item;
}

TEST(LineProfile, TheFirstMatchingRuleWinsElseTheDefault) {
  const ItemRecord item = UpgradeItem();
  struct Case {
    const char* caller;
    const char* profile;
  };
  // "SILVER  " meets the second rule after trimming, while "silver" fails on case and gets the
  // default with its blanks intact.
  const Case cases[] = {
      {"NEW", "SILVER"}, {"SILVER  ", "PLATINUM"}, {"silver", "GOLD      "},
      {"OTHER", "GOLD      "}, {"", "GOLD      "},  // an unused rule never matches
  };
  for (const Case& c : cases) EXPECT_EQ(LineProfile(item, c.caller), c.profile) << c.caller;
  ItemRecord no_change = item;
  no_change.ChangeProfile = false;
  EXPECT_EQ(LineProfile(no_change, "NEW"), "GOLD      ");
}

TEST(MakeBasketLine, CopiesTheItemAndMultipliesTheCredits) {
  const BasketLine line = MakeBasketLine(UpgradeItem(), 3, "NEW");
  EXPECT_EQ(line.ItemNumber, 4);
  EXPECT_EQ(line.Description, "Gold upgrade");
  EXPECT_EQ(line.Quantity, 3);
  EXPECT_EQ(line.QuantityValue, 3.0);
  EXPECT_EQ(line.UnitCost, 25.0);
  EXPECT_EQ(line.NewProfile, "SILVER");
  EXPECT_EQ(line.AccountCredits, 300);
  EXPECT_EQ(line.NetmailCredits, 21);
  // Three times the largest 32-bit value stays at that value instead of wrapping.
  EXPECT_EQ(line.BillingCredits, 2147483647);

  OrderBasket basket;
  AppendBasketLine(basket, line);
  // The stored line holds "SILVER" and quantity 3, the searched one "GOLD      " and quantity 1,
  // yet they match.
  EXPECT_EQ(FindItemLine(basket, UpgradeItem()), 1);
  // This record also has number 4, which alone is not enough for a match.
  EXPECT_EQ(FindItemLine(basket, ItemRecord::New(3)), 0);
}

}  // namespace
}  // namespace paxly
