/*
 * Checks the record from both sides: values set through the methods must appear at fixed byte
 * positions, and a change to some fields must leave the remaining bytes alone.
 */
#include "door/screen/user_record.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

UserRecord::Bytes Patterned() {
  UserRecord::Bytes b;
  // Neighbouring bytes differ, 3, 10, 17 and so on modulo 256, so a byte moved by one place is
  // noticed where zeros would hide it.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

TEST(UserRecordTest, FieldsSitAtTheirOffsetsLittleEndian) {
  UserRecord r;
  r.SetProfile("GOLD");
  r.SetExpiryDay(0x1234);
  r.SetAccountBalance(-2);
  r.SetNetmailBalance(0x01020304);
  r.SetBillingCredits(500);
  const auto& b = r.bytes();
  // The length comes first, the characters from 145 on.
  EXPECT_EQ(b[144], 4);
  EXPECT_EQ(std::string(b.begin() + 145, b.begin() + 149), "GOLD");
  EXPECT_EQ(b[618], 0x34);
  EXPECT_EQ(b[619], 0x12);
  EXPECT_EQ((std::array<int, 4>{b[662], b[663], b[664], b[665]}),
            (std::array<int, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ((std::array<int, 4>{b[666], b[667], b[668], b[669]}),
            (std::array<int, 4>{4, 3, 2, 1}));
  // 500 is 0x01F4, low byte first.
  EXPECT_EQ(b[685], 0xF4);
  EXPECT_EQ(b[686], 0x01);
  EXPECT_EQ(r.Profile(), "GOLD");
  EXPECT_EQ(r.ExpiryDay(), 0x1234);
  EXPECT_EQ(r.AccountBalance(), -2);
  EXPECT_EQ(r.NetmailBalance(), 0x01020304);
  EXPECT_EQ(r.BillingCredits(), 500);
}

TEST(UserRecordTest, NoExpiryReadsAs65535AndOtherBytesStay) {
  UserRecord::Bytes before = Patterned();
  before[618] = 0xFF;
  before[619] = 0xFF;
  UserRecord r(before);
  EXPECT_EQ(r.ExpiryDay(), 65535);
  // Reads, adds and writes back through the same four bytes, 685 to 688.
  r.SetBillingCredits(r.BillingCredits() + 100);
  r.SetExpiryDay(40000);
  for (std::size_t i = 0; i < kUserRecordSize; ++i) {
    // Only the two fields set above may differ; the profile and the other balances must match too.
    bool touched = (i >= 618 && i < 620) || (i >= 685 && i < 689);
    if (!touched) {
      ASSERT_EQ(r.bytes()[i], before[i]) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace paxly
