/*
 * Checks the byte order, sign handling, bool rules and bounds of the record field helpers against
 * small hand-written records.
 */
#include "common/bytes.h"

#include <gtest/gtest.h>

#include <vector>


namespace paxly {
namespace {

TEST(BytesTest, IntegersAreLittleEndianTwosComplement) {
  // The 0xEE filling shows stray writes: the fields cover bytes 0 to 5, so the last two must still
  // be 0xEE.
  std::vector<std::uint8_t> record(8, 0xEE);
  PutInt16(record, 0, -2);
  PutInt32(record, 2, 0x12345678);
  EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xEE, 0xEE}), record);
  EXPECT_EQ(-2, GetInt16(record, 0));
  EXPECT_EQ(0x12345678, GetInt32(record, 2));
  PutInt32(record, 2, -1);
  EXPECT_EQ(-1, GetInt32(record, 2));
  PutInt16(record, 0, -32768);
  EXPECT_EQ(-32768, GetInt16(record, 0));
}

TEST(BytesTest, BoolReadsAnyNonZeroAsTrueAndWritesZeroOrOne) {
  std::vector<std::uint8_t> record{0x00, 0x01, 0x7F, 0xFF};
  EXPECT_FALSE(GetBool(record, 0));
  EXPECT_TRUE(GetBool(record, 1));
  EXPECT_TRUE(GetBool(record, 2));
  EXPECT_TRUE(GetBool(record, 3));
  PutBool(record, 3, true);
  // Overwrites 0x7F, so the zero seen below must come from this write.
  PutBool(record, 2, false);
  EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x01}), record);
}

TEST(BytesTest, FieldOutsideTheRecordThrows) {
  std::vector<std::uint8_t> record(4);
  // Each of these fields ends at byte 5 of a 4-byte record, one past the end: 1 + 4, 3 + 2 and 4 +
  // 1.
  EXPECT_THROW(GetInt32(record, 1), std::out_of_range);
  EXPECT_THROW(PutInt16(record, 3, 1), std::out_of_range);
  EXPECT_THROW(GetByte(record, 4), std::out_of_range);
}

}  // namespace
}  // namespace paxly
