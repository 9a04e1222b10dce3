/*
 * Checks the items editor's rules on records built in memory, with no screen involved. Most tests
 * start from FullItem, whose fields hold recognisable values, so that a field wrongly cleared or
 * wrongly kept shows up in a comparison. The profile tests follow the editor's order: store an
 * answer, run the finishing rule, then look at the flags. The question tests build their own
 * SystemConfig, since the labels decide what can be chosen, and the last test compares the item
 * screen's texts character by character.
 */
#include "setup/catalog/item_edits.h"

#include <gtest/gtest.h>

#include "common/record_test_support.h"

namespace paxly::setup {
namespace {

// An item with every field set, as a sysop might have left it.
ItemRecord FullItem(int position) {
  ItemRecord item = ItemRecord::New(position);
  item.Description = "Gold membership";
  item.ItemCost = 25.5;
  item.DetailLines[0] = "One year of gold";
  // Padded to ten characters, the form StoredDefaultProfile gives "GOLD".
  item.DefaultProfile = "GOLD      ";
  item.UpgradePriority = 7;
  item.ChangeProfile = true;
  item.Taxable = true;
  item.ExcludedProfiles[0] = "SYSOP";
  item.MinutesPerDay = 90;
  item.ExpireDays = 365;
  item.ExtraQuestions = "027";
  item.ExtraChargeAmount = 4.25;
  item.ExtraChargeLabel = "Shipping";
  item.MaxQuantity = 3;
  item.ExtraChargePerUnit = true;
  item.IfProfile[0] = "SILVER";
  item.ThenProfile[0] = "PLATINUM";
  // The largest signed 32-bit value; the clipboard test checks that it survives a paste, an encode
  // and a decode.
  item.AddAccountCredits = 2147483647;
  item.AddNetmailCredits = 5;
  item.AddBillingCredits = 6;
  item.Notes = "SKU 1";
  item.VerifyShipping = true;
  item.AttachedFile = "C:\\FILES\\GOLD.ZIP";
  return item;
}

TEST(ClipboardTest, PasteTakesEveryFieldButTheNumberAndTheReservedBytes) {
  std::optional<ItemRecord> clipboard;
  CopyToClipboard(FullItem(0), clipboard);
  ASSERT_TRUE(clipboard);

  // The target: item 2 of another category, with reserved bytes of its own.
  const auto random = testing::RandomRecord(kItemRecordSize, 7);
  // Random bytes give the target fields and reserved bytes unlike the clipboard's, so anything the
  // paste leaves behind is noticed.
  ItemRecord target = ItemRecord::Decode(random);
  target.ItemNumber = 2;
  // Taken before the paste, which overwrites the target.
  const ItemRecord before = target;
  PasteOver(*clipboard, target);

  EXPECT_EQ(2, target.ItemNumber);
  EXPECT_EQ(before.raw, target.raw);
  // Comparing whole records covers the fields not named one by one: the result must be the
  // clipboard's item with just the number and raw bytes of the target.
  ItemRecord expected = FullItem(0);
  expected.ItemNumber = 2;
  expected.raw = before.raw;
  EXPECT_EQ(expected, target);
  const auto encoded = target.Encode();
  // The reserved tail must also reach the encoded record unchanged, not merely stay in raw.
  EXPECT_TRUE(std::equal(encoded.begin() + kItemReservedOffset, encoded.end(),
                         random.begin() + kItemReservedOffset));
  EXPECT_EQ(2147483647, ItemRecord::Decode(encoded).AddAccountCredits);
}

TEST(ItemAnswersTest, NoToChangingTheProfileClearsWhatItWouldHaveChanged) {
  ItemRecord item = FullItem(0);
  DropProfileChanges(item);
  EXPECT_EQ(0, item.UpgradePriority);
  EXPECT_FALSE(item.ChangeProfile);
  EXPECT_EQ("", item.DefaultProfile);
  EXPECT_EQ(0, item.ExpireDays);
  EXPECT_EQ(0, item.MinutesPerDay);
  for (int n = 0; n < kItemProfileCount; ++n) {
    EXPECT_EQ("", item.IfProfile[n]);
    EXPECT_EQ("", item.ThenProfile[n]);
  }
  // ExcludedProfiles and the cost lie outside the profile change, so clearing too much would fail
  // here.
  EXPECT_EQ("SYSOP", item.ExcludedProfiles[0]);  // not an upgrade: kept
  EXPECT_EQ(25.5, item.ItemCost);
}

TEST(ItemAnswersTest, ProfileRulesOnLeavingTheirScreens) {
  ItemRecord item = FullItem(0);
  // An empty answer is stored as ten blanks, not as an empty string, so DefaultProfileMissing has
  // to trim before it tests.
  item.DefaultProfile = StoredDefaultProfile("");
  EXPECT_EQ(std::string(10, ' '), item.DefaultProfile);
  EXPECT_TRUE(DefaultProfileMissing(item));
  FinishProfileChanges(item);
  EXPECT_FALSE(item.ChangeProfile);
  EXPECT_EQ(0, item.UpgradePriority);

  // Leaving the edit mode turns the change off only for a default of length 0.
  ItemRecord blank_default = FullItem(0);
  // The same ten blanks that FinishProfileChanges treats as missing have a length of 10, so
  // FinishItemEdit leaves the flag on.
  blank_default.DefaultProfile = std::string(10, ' ');
  FinishItemEdit(blank_default);
  EXPECT_TRUE(blank_default.ChangeProfile);
  ItemRecord empty_default = FullItem(0);
  empty_default.DefaultProfile.clear();
  FinishItemEdit(empty_default);
  EXPECT_FALSE(empty_default.ChangeProfile);

  // The opposite case: with a real default, the flag and the priority 7 both survive.
  ItemRecord kept = FullItem(0);
  kept.DefaultProfile = StoredDefaultProfile("GOLD");
  EXPECT_EQ("GOLD      ", kept.DefaultProfile);
  FinishProfileChanges(kept);
  EXPECT_TRUE(kept.ChangeProfile);
  EXPECT_EQ(7, kept.UpgradePriority);
}

TEST(ItemAnswersTest, ConditionalPairsAreOfferedByTheirOwnRowAndClearedWhole) {
  ItemRecord item = FullItem(0);
  item.IfProfile[3] = "GOLD";  // row D set, row E empty
  // Row D being set must not open row E: the pair's own "if" profile decides.
  EXPECT_FALSE(ThenProfileOffered(item, 4));
  SetIfProfile(item, 4, "SILVER");
  EXPECT_TRUE(ThenProfileOffered(item, 4));
  item.ThenProfile[4] = "GOLD";
  // Clearing the "if" profile takes the "then" profile with it, so no "GOLD" is left behind
  // without a condition; row D stays as it was.
  SetIfProfile(item, 4, "");
  EXPECT_EQ("", item.IfProfile[4]);
  EXPECT_EQ("", item.ThenProfile[4]);
  EXPECT_EQ("GOLD", item.IfProfile[3]);
}

TEST(ItemAnswersTest, CostScreenRules) {
  // Zero and negatives become 1, while a positive quantity passes through unchanged.
  EXPECT_EQ(1, StoredMaxQuantity(0));
  EXPECT_EQ(1, StoredMaxQuantity(-5));
  EXPECT_EQ(9999, StoredMaxQuantity(9999));
  ItemRecord item = FullItem(0);
  // Without RemoveExpireDate the 365 days stay; once it is set, the same call clears them.
  FinishCostScreen(item);
  EXPECT_EQ(365, item.ExpireDays);
  item.RemoveExpireDate = true;
  FinishCostScreen(item);
  EXPECT_EQ(0, item.ExpireDays);
}

TEST(QuestionSelectionTest, OnlyLabelledQuestionsCanBeChosenButStoredOnesStay) {
  SystemConfig config = SystemConfig::Defaults();
  // The default labels are blanks, which count as labels, so they are emptied first to leave just
  // questions 1 and 4 available.
  for (auto& label : config.ExtraQuestion) label.clear();
  config.ExtraQuestion[1] = "Shirt size";
  config.ExtraQuestion[4] = "Colour";
  QuestionSelection selection(config, "47 ");  // 7 has no label any more
  EXPECT_TRUE(selection.Selected(7));
  EXPECT_FALSE(selection.Available(7));
  // Toggling 7 does nothing for want of a label, so the stored choice stays on; for the same
  // reason 0 stays off below.
  selection.Toggle(7);
  EXPECT_TRUE(selection.Selected(7));
  selection.Toggle(0);
  EXPECT_FALSE(selection.Selected(0));
  // 4 came in selected from "47 ", so this toggle switches it off and leaves 7 alone.
  selection.Toggle(4);
  EXPECT_EQ("7", selection.Digits());
  // Adds the labelled 1 and 4 to the 7 still held, which gives "147" in ascending order.
  selection.SelectAll();
  EXPECT_EQ("147", selection.Digits());
  selection.ClearAll();
  EXPECT_EQ("", selection.Digits());
}

// A new SYSTEM.CFG's labels are four blanks: not empty, so those questions can be chosen.
TEST(QuestionSelectionTest, ALabelOfBlanksIsALabel) {
  const SystemConfig config = SystemConfig::Defaults();
  // The rest of the test means nothing unless the default label really is blanks, so it stops here
  // otherwise.
  ASSERT_EQ("    ", config.ExtraQuestion[0]);
  QuestionSelection selection(config, "");
  selection.SelectAll();
  EXPECT_EQ("0123456789", selection.Digits());
}

TEST(ItemTextsTest, TheValueColumnOfTheItemScreen) {
  const ItemScreenTexts full = ItemTexts(FullItem(0));
  // "Shipping" has 8 characters and gets 17 dots to fill 25; the leading blank and the colon make
  // 27.
  EXPECT_EQ(" Shipping.................:", full.charge_label);
  EXPECT_EQ("Gold membership", full.values[0]);
  EXPECT_EQ("4.25", full.values[1]);
  // The cost is right-aligned in 7 characters, while the extra charge above has no padding.
  EXPECT_EQ("  25.50", full.values[2]);
  EXPECT_EQ("Y", full.values[3]);
  EXPECT_EQ(" 365", full.values[7]);
  EXPECT_EQ("  90", full.values[8]);
  // The 17-character path is padded with blanks to the full 30.
  EXPECT_EQ(30u, full.values[9].size());
  EXPECT_EQ("[027]", full.values[10]);
  EXPECT_EQ("GOLD       = [Default]", full.values[11]);
  EXPECT_EQ("On Each Item      ", full.charge_basis);
  EXPECT_EQ("3", full.max_quantity);

  ItemRecord removed = ItemRecord::New(0);
  removed.RemoveExpireDate = true;
  // All ten digits with their brackets come to exactly the 12 characters allowed, so the closing
  // bracket must survive the cut.
  removed.ExtraQuestions = "0123456789";
  const ItemScreenTexts texts = ItemTexts(removed);
  // An item shows its own label in place of the S&H default even when it has none, aligned
  // with the other labels (their leading blank, the colon in the same column).
  EXPECT_EQ(" .........................:", texts.charge_label);
  EXPECT_EQ(kDefaultChargeLabel.size(), texts.charge_label.size());
  EXPECT_EQ("Remove Expire Date", texts.values[7]);
  EXPECT_EQ("[0123456789]", texts.values[10]);
  EXPECT_EQ("On Total Order      ", texts.charge_basis);
}

}  // namespace
}  // namespace paxly::setup
