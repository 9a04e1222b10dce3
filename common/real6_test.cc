/*
 * Pins the Real6 format down by exact bytes, then by the rules for rounding, zero and range, and
 * by round trips through EncodeReal6 and DecodeReal6. A table of known pairs is run in both
 * directions. The rounding and range tests build inputs from powers of two, so values can sit
 * exactly on or just beside a limit.
 */
#include "common/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace paxly {
namespace {

struct Real6Case {
  double value;
  Real6Bytes bytes;
};

class Real6ExampleTest : public ::testing::TestWithParam<Real6Case> {};

TEST_P(Real6ExampleTest, EncodesAndDecodesExactly) {
  EXPECT_EQ(GetParam().bytes, EncodeReal6(GetParam().value));
  EXPECT_EQ(GetParam().value, DecodeReal6(GetParam().bytes));
}

std::string Real6CaseName(const ::testing::TestParamInfo<Real6Case>& info) {
  static constexpr const char* kNames[] = {"one",       "hundred", "9999",           "10000",
                                           "minus_1_5", "zero",    "two_to_minus_128"};
  // The index follows the order of the Values list below, so a new case needs a name at the same
  // place; without one the read runs past the array.
  return kNames[info.index];
}

// -1.5 shows both parts of the last byte: the fraction 0.5 sets bit 6 (0x40) and the sign sets bit
// 7 (0x80), together 0xC0.
INSTANTIATE_TEST_SUITE_P(
    Examples, Real6ExampleTest,
    ::testing::Values(Real6Case{1.0, {0x81, 0, 0, 0, 0, 0}},
                      Real6Case{100.0, {0x87, 0, 0, 0, 0, 0x48}},
                      Real6Case{9999.0, {0x8E, 0, 0, 0, 0x3C, 0x1C}},
                      Real6Case{10000.0, {0x8E, 0, 0, 0, 0x40, 0x1C}},
                      Real6Case{-1.5, {0x81, 0, 0, 0, 0, 0xC0}},
                      Real6Case{0.0, {0, 0, 0, 0, 0, 0}},
                      Real6Case{std::ldexp(1.0, -128), {1, 0, 0, 0, 0, 0}}),
    Real6CaseName);

TEST(Real6Test, ZeroExponentReadsAsZeroWhateverFollows) {
  EXPECT_EQ(0.0, DecodeReal6({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}));
}

TEST(Real6Test, NegativeZeroIsWrittenAsSixZeroBytes) {
  EXPECT_EQ((Real6Bytes{}), EncodeReal6(-0.0));
}

TEST(Real6Test, RoundsFractionTo39BitsTiesAwayFromZero) {
  const double ulp = std::ldexp(1.0, -39);  // one unit of the fraction at exponent 0
  // Exactly half a unit above 1: the tie goes away from zero.
  EXPECT_EQ(1.0 + ulp, DecodeReal6(EncodeReal6(1.0 + ulp / 2)));
  EXPECT_EQ(-(1.0 + ulp), DecodeReal6(EncodeReal6(-(1.0 + ulp / 2))));
  // Just below half a unit rounds down, just above rounds up.
  EXPECT_EQ(1.0, DecodeReal6(EncodeReal6(1.0 + ulp / 2 - ulp / 1024)));
  EXPECT_EQ(1.0 + ulp, DecodeReal6(EncodeReal6(1.0 + ulp / 2 + ulp / 1024)));
  // A fraction that rounds up to the next power of two carries into the exponent.
  EXPECT_EQ((Real6Bytes{0x82, 0, 0, 0, 0, 0}), EncodeReal6(2.0 - ulp / 4));
}

TEST(Real6Test, RangeLimits) {
  // 2^-129 would need exponent byte 0, which is reserved for zero, so it is stored as zero.
  EXPECT_EQ((Real6Bytes{}), EncodeReal6(std::ldexp(1.0, -129)));
  EXPECT_EQ((Real6Bytes{}), EncodeReal6(-std::ldexp(1.0, -140)));
  // Exponent byte 255 stands for 2^126, and with all 39 fraction bits set this is the last value
  // before 2^127.
  const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
  EXPECT_EQ((Real6Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), EncodeReal6(largest));
  EXPECT_THROW(EncodeReal6(std::ldexp(1.0, 127)), Real6RangeError);
  EXPECT_THROW(EncodeReal6(-std::ldexp(1.0, 130)), Real6RangeError);
  // Rounding up past the largest fraction reaches 2^127 and is just as unstorable.
  EXPECT_THROW(EncodeReal6(std::ldexp(2.0 - std::ldexp(1.0, -45), 126)), Real6RangeError);
  EXPECT_THROW(EncodeReal6(INFINITY), Real6RangeError);
  EXPECT_THROW(EncodeReal6(NAN), Real6RangeError);
}

TEST(Real6Test, EveryStoredValueSurvivesARoundTrip) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 10000; ++i) {
    Real6Bytes bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // A zero exponent byte reads as 0 whatever the rest holds and is written back as six zero
    // bytes, so such patterns need not survive.
    if (bytes[0] == 0) continue;
    ASSERT_EQ(bytes, EncodeReal6(DecodeReal6(bytes))) << i;
  }
  for (double money : {0.01, 0.06, 12.5, 19.99, 123.45, 9999.99}) {
    const double stored = DecodeReal6(EncodeReal6(money));
    // Rounding to 39 bits costs at most 2^-40 of the value, about 9.1e-13, well inside the
    // tolerance.
    EXPECT_NEAR(money, stored, money * 1e-11);
    EXPECT_EQ(EncodeReal6(money), EncodeReal6(stored));
  }
}

TEST(Real6Test, FieldAccessAtAnOffset) {
  std::vector<std::uint8_t> record(8, 0xEE);
  PutReal6(record, 1, 100.0);
  EXPECT_EQ((std::vector<std::uint8_t>{0xEE, 0x87, 0, 0, 0, 0, 0x48, 0xEE}), record);
  EXPECT_EQ(100.0, GetReal6(record, 1));
  // Six bytes from offset 3 would end at index 8, one past the last byte of the record.
  EXPECT_THROW(GetReal6(record, 3), std::out_of_range);
}

}  // namespace
}  // namespace paxly
