/*
 * Compares each helper's result with a fixed text, including the inputs that must come back
 * unchanged.
 */
#include "door/screen/text_utils.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(TextUtilsTest, TrimUpperStripReplace) {
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  // The byte above 127 is a letter in code page 437 but must not be converted.
  EXPECT_EQ(UpperCase("Mixed case 9\x81"), "MIXED CASE 9\x81");
  EXPECT_EQ(StripChar("1-2-3", '-'), "123");
  EXPECT_EQ(ReplaceFirst("a@b@c", "@", "--"), "a--b@c");
  EXPECT_EQ(ReplaceFirst("abc", "x", "y"), "abc");
  // An empty search text matches nothing here, so no replacement is inserted.
  EXPECT_EQ(ReplaceFirst("abc", "", "y"), "abc");
}

TEST(TextUtilsTest, TwoDigitsAndCenterPad) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(23), "23");
  EXPECT_EQ(TwoDigits(123), "123");
  // (79 - 3) / 2 = 38; the three trailing blanks are gone before the length is taken.
  EXPECT_EQ(CenterPad("abc   "), std::string(38, ' ') + "abc");
  // 90 characters are neither padded nor cut.
  EXPECT_EQ(CenterPad(std::string(90, 'x')), std::string(90, 'x'));
}

TEST(TextUtilsTest, FormatCardNumber) {
  struct Case { const char* in; const char* want; };
  const Case cases[] = {
      {"4111-1111-1111-1111", "4111 1111 1111 1111"},
      {"4111 1111 1111 1111  ", "4111 1111 1111 1111"},
      {"4222222222222", "4222 222 222 222"},
      {"378282246310005", "378282246310005"},  // 15 digits stay unspaced
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCardNumber(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace paxly
