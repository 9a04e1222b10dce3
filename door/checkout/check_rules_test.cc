#include "door/checkout/check_rules.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(IsValidRoutingNumber, WeightedSumAndFirstDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"011000015", true},
      {"021000021", true},
      {"322271627", true},
      {"011000016", false},  // sum not a multiple of 10
      {"400000008", false},  // a multiple of 10, but begins with 4
      {"001000009", false},  // a multiple of 10, but begins "00"
      {"000000000", false},  // a sum of 0
      {"01100001", false},
      {"0110000150", false},
      {"01100001A", false},
  };
  for (const auto& [number, valid] : cases) {
    EXPECT_EQ(IsValidRoutingNumber(number), valid) << number;
  }
}

TEST(AccountContainsCheckNumber, AtEitherEndWithoutZeros) {
  struct Case {
    const char* account;
    const char* check;
    bool contains;
    std::optional<std::size_t> position;
  };
  const Case cases[] = {
      {"1234567", "123", true, 0},
      {"0001234567", "00123", true, 3},  // leading zeros on both sides
      {"5551234", "1234", true, 3},
      {"55512340", "1234", true, 3},     // and trailing ones
      {"00551001", "1001", true, 4},     // ends with it behind leading zeros
      {"9912345", "123", false, std::nullopt},  // only in the middle
      {"1234567", "0000", false, std::nullopt},  // a check number of zeros
      {"1234567", "", false, std::nullopt},
      {"12", "123", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountContainsCheckNumber(c.account, c.check), c.contains)
        << c.account << " / " << c.check;
    EXPECT_EQ(CheckNumberPosition(c.account, c.check), c.position)
        << c.account << " / " << c.check;
  }
}

TEST(IsValidSsn, IssuingRules) {
  const std::pair<const char*, bool> cases[] = {
      {"123456789", true},
      {"000123456", false},
      {"626123456", true},
      {"627123456", false},
      {"699123456", false},
      {"700123456", true},
      {"728123456", true},
      {"729123456", false},
      {"999123456", false},
      {"123004567", false},  // group 00
      {"123450000", false},  // serial 0000
      {"12345", true},       // judged by the parts it has
      {"12300", false},
      {"000", false},
      {"", false},
  };
  for (const auto& [ssn, valid] : cases) {
    EXPECT_EQ(IsValidSsn(ssn), valid) << ssn;
  }
}

}  // namespace
}  // namespace paxly
