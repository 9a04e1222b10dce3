/*
 * Checks the text forms of numbers and their parsers by example. Formatting runs through a
 * parameterised table, and the parsers run through lists of accepted and refused texts, with the
 * failing text printed beside the result. Limits are tried on both sides, such as 32767 and 32768
 * for a 16-bit number. One test sends a tax rate through format, parse and the six-byte stored
 * form to show that editing a displayed value loses nothing.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "common/real6.h"

namespace paxly {
namespace {

struct FixedCase {
  double value;
  int decimals;
  int width;
  // Expected result, with its leading blanks, so padding is checked along with the digits.
  const char* text;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, Formats) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(c.text, FormatFixed(c.value, c.decimals, c.width));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(FixedCase{12.5, 2, 0, "12.50"}, FixedCase{0.06, 4, 0, "0.0600"},
                      FixedCase{12.5, 2, 3, "12.50"}, FixedCase{0.0, 2, 3, "0.00"},
                      FixedCase{7.0, 2, 8, "    7.00"}, FixedCase{-7.25, 2, 8, "   -7.25"},
                      FixedCase{0.125, 2, 0, "0.13"},     // exact half: away from zero
                      FixedCase{-0.125, 2, 0, "-0.13"},
                      FixedCase{2.675, 2, 0, "2.67"},     // stored just below the half
                      FixedCase{9.995, 2, 0, "9.99"}, FixedCase{9.9951, 2, 0, "10.00"},
                      FixedCase{-0.001, 2, 0, "0.00"},    // no "-0.00"
                      FixedCase{1234.5, 0, 0, "1235"}, FixedCase{59.97, 2, 0, "59.97"}),
    [](const ::testing::TestParamInfo<FixedCase>& info) {
      // "12.50 in 3" as 3_gives_12_50_in_3: readable, unique by the index.
      std::string name = std::to_string(info.index) + "_gives_";
      // Test names may hold only letters, digits and underscores, so a minus is spelled out,
      // blanks are dropped and the point becomes an underscore: the case at index 5, "   -7.25" in
      // width 8, is 5_gives_minus_7_25_in_8.
      for (char c : std::string(info.param.text)) {
        if (c == '-') {
          name += "minus_";
        } else if (c != ' ') {
          name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
      }
      return name + "_in_" + std::to_string(info.param.width);
    });

TEST(FormatFixedTest, RejectsBadDecimals) {
  EXPECT_THROW(FormatFixed(1.0, -1), std::invalid_argument);
  EXPECT_THROW(FormatFixed(1.0, kMaxFixedDecimals + 1), std::invalid_argument);
}

// A damaged Real6 (an exponent byte of 0xFF reads about 1.7e38) must not run a 40-digit
// figure across the order table: such an amount fills its field with asterisks. Amounts any
// order can reach keep their figures, even past the field.
TEST(FormatMoneyTest, AmountsOnlyADamagedRecordHoldsFillTheirField) {
  const double huge = DecodeReal6(Real6Bytes{0xFF, 0, 0, 0, 0, 0x7F});
  EXPECT_GT(huge, 1e38);
  EXPECT_EQ("*******", FormatMoney(huge, 7));
  EXPECT_EQ("********", FormatMoney(-huge, 8));
  // The limit itself already counts as too large, because only amounts below it are shown as
  // figures.
  EXPECT_EQ("******", FormatMoney(1e10, 6));
  // A width of 0 is raised to 1, so the bad amount still leaves a mark.
  EXPECT_EQ("*", FormatMoney(std::nan(""), 0));
  // Just below the limit, so the figure stays whole: 13 characters in a field of 8.
  EXPECT_EQ("9999999999.99", FormatMoney(9999999999.99, 8));
  EXPECT_EQ("   12.50", FormatMoney(12.5, 8));
  EXPECT_EQ("-0.01", FormatMoney(-0.01, 3));
}

TEST(ParseDecimalTest, AcceptsTheDecimalSyntax) {
  const std::pair<const char*, double> cases[] = {
      {"0.06", 0.06}, {".06", 0.06},  {"  12.5", 12.5}, {"\t-3", -3.0}, {"+4.25", 4.25},
      {"1E2", 100.0}, {"1.5e-1", 0.15}, {"-.5E+1", -5.0}, {"007", 7.0},   {"0", 0.0},
  };
  for (const auto& [text, value] : cases) {
    // ASSERT ends the test here on a refusal, since the next line dereferences the optional.
    ASSERT_TRUE(ParseDecimal(text).has_value()) << text;
    EXPECT_EQ(value, *ParseDecimal(text)) << text;
  }
}

TEST(ParseDecimalTest, RejectsEverythingElse) {
  for (const char* text : {"", " ", "0,06", "12.5 ", "1.", ".", "-", "+-1", "1e", "1e+",
                           "E5", "12a", "1.2.3", "0x10", "nan", "inf", "1e999", "- 1"}) {
    EXPECT_FALSE(ParseDecimal(text).has_value()) << text;
  }
  // These 256 ones are well-formed and would fit in a double (about 1.1e255), so the length limit
  // alone refuses them.
  EXPECT_FALSE(ParseDecimal(std::string(kMaxNumberTextLength + 1, '1')).has_value());
}

TEST(ParseDecimalTest, ShownTaxRateReadsBackToTheSameStoredValue) {
  const double stored = DecodeReal6(EncodeReal6(0.06));
  const auto parsed = ParseDecimal(FormatFixed(stored, 4));
  ASSERT_TRUE(parsed.has_value());
  // Compares the stored bytes, not the doubles: the six-byte form keeps fewer bits than a double,
  // so the parsed 0.06 need not equal the decoded value.
  EXPECT_EQ(EncodeReal6(stored), EncodeReal6(*parsed));
}

TEST(WholeNumberTest, ParsesWithRangeChecks) {
  EXPECT_EQ(800, ParseInt32("0800"));
  EXPECT_EQ(-15, ParseInt32("  -15"));
  EXPECT_EQ(15, ParseInt32("+15"));
  EXPECT_EQ(2147483647, ParseInt32("2147483647"));
  // Written as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
  // spelled as a negated int literal.
  EXPECT_EQ(-2147483647 - 1, ParseInt32("-2147483648"));
  EXPECT_FALSE(ParseInt32("2147483648").has_value());
  EXPECT_EQ(32767, ParseInt16("32767"));
  EXPECT_EQ(-32768, ParseInt16("-32768"));
  EXPECT_FALSE(ParseInt16("32768").has_value());
  // "1.0" and "1e2" are refused although ParseDecimal takes them: whole numbers have no point or
  // exponent, whatever their value.
  for (const char* text : {"", "1.0", "1e2", "12 ", "N", "-", "+-1", "1,000"}) {
    EXPECT_FALSE(ParseInt32(text).has_value()) << text;
  }
}

TEST(WholeNumberTest, FormatsWithoutLeadingZeros) {
  EXPECT_EQ("800", FormatWhole(*ParseInt32("0800")));
  EXPECT_EQ("-5", FormatWhole(-5));
  EXPECT_EQ("0", FormatWhole(0));
}

}  // namespace
}  // namespace paxly
