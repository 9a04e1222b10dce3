/*
 * Pins the byte layout of an item record and what has to survive a load, a save and the upgrade
 * from the older layout. FullItem and OldFieldTable describe the same item twice, as field values
 * and as expected bytes, so a value changed in one must change in the other. The random-record
 * tests start from arbitrary bytes instead and work out what each byte should become. They need
 * the two text-field lists for that, because texts follow other rules than numbers and flags.
 */
#include "common/item_record.h"

#include <gtest/gtest.h>

#include "common/real6.h"
#include "common/record_test_support.h"

namespace paxly {
namespace {

using namespace paxly::testing;

// An item with every field set to a value of its own.
ItemRecord FullItem() {
  // New takes a 0-based position, so ItemNumber becomes 3, the value the table expects at offset
  // 0.
  ItemRecord item = ItemRecord::New(2);
  item.Description = "Gold membership";
  item.ItemCost = 100.0;
  // Filling the first and the last entry of each list checks both its start and its step:
  // DetailLines[9] must land at 39 + 51 * 9 = 498.
  item.DetailLines[0] = "First line";
  item.DetailLines[9] = "Tenth line";
  item.DefaultProfile = "GOLD      ";
  item.UpgradePriority = 999;
  item.ChangeProfile = true;
  item.Taxable = true;
  item.ExcludedProfiles[0] = "SYSOP";
  item.ExcludedProfiles[9] = "TWIT";
  item.MinutesPerDay = 120;
  item.ExpireDays = -2;
  item.ExtraQuestions = "027";
  item.ExtraChargeAmount = 1.0;
  item.ExtraChargeLabel = "Shipping";
  item.MaxQuantity = 9999;
  item.ExtraChargePerUnit = true;
  item.IfProfile[0] = "NEW";
  item.IfProfile[9] = "OLD";
  item.ThenProfile[0] = "GOLD";
  item.ThenProfile[9] = "SILVER";
  item.AddAccountCredits = 2147483647;
  // 258 is 0x0102, so the expected bytes 02 01 00 00 prove that the low byte comes first.
  item.AddNetmailCredits = 258;
  item.AddBillingCredits = -1;
  item.Notes = "SKU 42";
  item.RemoveExpireDate = true;
  item.VerifyShipping = true;
  item.AttachedFile = "C:\\FILES\\GOLD.ZIP";
  return item;
}

// The first byte is the exponent and the last holds the top fraction bits: 0x87 - 0x81 = 6, and
// 2^6 * (1 + 0x48 / 0x80) = 64 * 1.5625 = 100.
const Bytes kReal100 = {0x87, 0, 0, 0, 0, 0x48};
const Bytes kReal1 = {0x81, 0, 0, 0, 0, 0};

// The fields of the 4.04 layout, as FullItem() encodes them.
std::vector<FieldBytes> OldFieldTable() {
  // The names count list entries from 1 while the code counts from 0: DetailLines[10] here is
  // FullItem's DetailLines[9].
  return {
      {"ItemNumber", 0, Int16(3)},
      {"Description", 2, Counted("Gold membership", 30)},
      {"ItemCost", 33, kReal100},
      {"DetailLines[1]", 39, Counted("First line", 50)},
      {"DetailLines[10]", 498, Counted("Tenth line", 50)},
      {"DefaultProfile", 549, Counted("GOLD      ", 255)},
      {"UpgradePriority", 805, Int16(999)},
      {"ChangeProfile", 807, {1}},
      {"Taxable", 808, {1}},
      {"ExcludedProfiles[1]", 809, Counted("SYSOP", 10)},
      {"ExcludedProfiles[10]", 908, Counted("TWIT", 10)},
      {"MinutesPerDay", 919, Int16(120)},
      {"ExpireDays", 921, Int16(-2)},
      {"ExtraQuestions", 923, Counted("027", 255)},
      {"ExtraChargeAmount", 1179, kReal1},
      {"ExtraChargeLabel", 1185, Counted("Shipping", 15)},
      {"MaxQuantity", 1201, Int16(9999)},
      {"ExtraChargePerUnit", 1203, {1}},
  };
}

TEST(ItemRecordTest, FieldsSitAtTheirOffsets) {
  std::vector<FieldBytes> table = OldFieldTable();
  const std::vector<FieldBytes> newer = {
      {"IfProfile[1]", 1204, Counted("NEW", 10)},
      {"IfProfile[10]", 1303, Counted("OLD", 10)},
      {"ThenProfile[1]", 1314, Counted("GOLD", 10)},
      {"ThenProfile[10]", 1413, Counted("SILVER", 10)},
      {"AddAccountCredits", 1424, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"AddNetmailCredits", 1428, {0x02, 0x01, 0, 0}},
      {"AddBillingCredits", 1432, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Notes", 1436, Counted("SKU 42", 30)},
      {"RemoveExpireDate", 1467, {1}},
      {"VerifyShipping", 1468, {1}},
      {"AttachedFile", 1469, Counted("C:\\FILES\\GOLD.ZIP", 30)},
  };
  table.insert(table.end(), newer.begin(), newer.end());
  const auto record = FullItem().Encode();
  ExpectLayout(record, table);
  EXPECT_EQ(FullItem(), [&] {
    ItemRecord decoded = ItemRecord::Decode(record);
    // Decode keeps the source bytes in raw and the defaulted operator== compares raw too, whereas
    // an item built in memory has zeros there.
    decoded.raw.fill(0);  // compare the fields only
    return decoded;
  }());
}

TEST(ItemRecordTest, OldLayoutIsTheFirst1204Bytes) {
  const auto old = FullItem().Encode404();
  ExpectLayout(old, OldFieldTable());
  const ItemRecord decoded = ItemRecord::Decode404(old);
  EXPECT_EQ("Shipping", decoded.ExtraChargeLabel);
  // FullItem sets this entry to "NEW", but the 1204 bytes have no place for it, so it has to come
  // back empty.
  EXPECT_TRUE(decoded.IfProfile[0].empty());
}

// The text fields of the current layout: offset and capacity.
testing::TextFields TextFields() {
  testing::TextFields texts = {{2, 30},    {549, 255},  {923, 255},
                               {1185, 15}, {1436, 30}, {1469, 30}};
  // Each step is the capacity plus one for the length byte in front: 51 for detail lines, 11 for
  // profiles.
  for (std::size_t e = 0; e < 10; ++e) {
    for (std::size_t offset : {39 + 51 * e}) texts.push_back({offset, 50});  // DetailLines
    for (std::size_t list : {809u, 1204u, 1314u}) texts.push_back({list + 11 * e, 10});
  }
  return texts;
}

// Every byte but what lies behind a text's length, which a save zeroes.
TEST(ItemRecordTest, LoadAndSaveKeepEveryByteButLeftoversBehindTexts) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const Bytes old = testing::RandomRecord(kItemRecordSize, seed);
    const auto saved = ItemRecord::Decode(old).Encode();
    EXPECT_EQ(testing::WithZeroedTexts(old, TextFields()), Bytes(saved.begin(), saved.end()))
        << seed;
  }
}

TEST(ItemRecordTest, ChangedNumbersAndFlagsAloneAreRewritten) {
  Bytes old = testing::RandomRecord(kItemRecordSize, 4);
  ItemRecord item = ItemRecord::Decode(old);
  item.Notes = "New note";
  item.ItemCost = 100.0;
  item.VerifyShipping = !item.VerifyShipping;
  const auto saved = item.Encode();
  // Starting from the old bytes makes the comparison catch a write that spills over, for instance
  // from the cost at 33 to 38 into byte 39.
  Bytes expected = testing::WithZeroedTexts(old, TextFields());
  const Bytes notes = Counted("New note", 30);
  std::copy(notes.begin(), notes.end(), expected.begin() + 1436);
  std::copy(kReal100.begin(), kReal100.end(), expected.begin() + 33);
  // Flipping the decoded flag makes it a real change whatever the random byte was, and a changed
  // flag is written as exactly 1 or 0.
  expected[1468] = item.VerifyShipping ? 1 : 0;
  EXPECT_EQ(expected, Bytes(saved.begin(), saved.end()));
}

TEST(ItemRecordTest, AZeroCostWithStrayBitsReadsZeroAndStaysAsItWas) {
  Bytes old(kItemRecordSize, 0);
  old[34] = 0x55;  // exponent byte 33 is 0: the value is 0 whatever follows
  const ItemRecord item = ItemRecord::Decode(old);
  EXPECT_EQ(0.0, item.ItemCost);
  // The cost was not edited, so its six bytes must be left alone, the stray one included.
  EXPECT_EQ(0x55, item.Encode()[34]);
}

// The text fields of the 4.04 layout: offset and capacity.
std::vector<std::pair<std::size_t, std::size_t>> OldTextFields() {
  std::vector<std::pair<std::size_t, std::size_t>> texts = {
      {2, 30}, {549, 255}, {923, 255}, {1185, 15}};
  for (std::size_t e = 0; e < 10; ++e) {
    texts.push_back({39 + 51 * e, 50});  // DetailLines
    texts.push_back({809 + 11 * e, 10});  // ExcludedProfiles
  }
  return texts;
}

TEST(ItemRecordTest, ConversionFrom404CopiesTextsByValueAndEveryOtherOldByteAsItIs) {
  // An old record full of leftovers: behind every text's length, in every bool byte, and a
  // zero cost (exponent byte 0) with stray fraction bytes.
  Bytes old = testing::RandomRecord(kItemRecordSize404, 5);
  old[33] = 0;
  const auto converted = ConvertItem404(old);

  std::vector<bool> in_text(kItemRecordSize404, false);
  for (const auto& [offset, capacity] : OldTextFields()) {
    // A random length byte can exceed the capacity: 200 in a 30-character text counts as 30, and
    // the converted length byte must then say 30.
    const std::size_t length = std::min<std::size_t>(old[offset], capacity);
    EXPECT_EQ(length, converted[offset]) << "text at " << offset;
    for (std::size_t i = 1; i <= capacity; ++i) {
      in_text[offset + i] = true;
      // With length 5 and capacity 30, bytes 1 to 5 are copied and bytes 6 to 30 must be zero.
      EXPECT_EQ(i <= length ? old[offset + i] : 0, converted[offset + i]) << offset + i;
    }
    // The length byte is kept out of the byte-for-byte check below, since clamping may have
    // changed it.
    in_text[offset] = true;
  }
  // Numbers, flags and amounts are copied byte for byte, not re-encoded.
  for (std::size_t i = 0; i < kItemRecordSize404; ++i) {
    if (!in_text[i]) {
      EXPECT_EQ(old[i], converted[i]) << "byte " << i;
    }
  }
  for (std::size_t i = kItemRecordSize404; i < kItemRecordSize; ++i) {
    ASSERT_EQ(0, converted[i]) << i;
  }
  const ItemRecord after = ItemRecord::Decode(converted);
  EXPECT_TRUE(after.IfProfile[0].empty());
  EXPECT_EQ(0, after.AddAccountCredits);
  EXPECT_FALSE(after.RemoveExpireDate);
}

TEST(ItemRecordTest, ConversionOfACleanOldRecordKeepsItsBytes) {
  const auto old = FullItem().Encode404();
  const auto converted = ConvertItem404(old);
  // The compared range is the 1204 bytes of old; the 360 bytes that converted has beyond them are
  // not looked at.
  EXPECT_TRUE(std::equal(old.begin(), old.end(), converted.begin()));
}

}  // namespace
}  // namespace paxly
