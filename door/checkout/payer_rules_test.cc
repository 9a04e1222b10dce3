/*
 * Checks the country and zip rules against exact results, with trailing blanks in several inputs
 * to exercise the trimming.
 */
#include "door/checkout/payer_rules.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(NormalCountry, EmptyAndUsMeanUsa) {
  EXPECT_EQ(NormalCountry("                    "), "USA");
  EXPECT_EQ(NormalCountry("Us                  "), "USA");
  EXPECT_EQ(NormalCountry("Usa"), "USA");
  EXPECT_EQ(NormalCountry("Canada   "), "CANADA");
  // The match is on the whole text, so a word that merely starts with "US" is upper-cased and
  // kept.
  EXPECT_EQ(NormalCountry("Usb"), "USB");
}

TEST(NormalZip, FiveAndNineDigitForms) {
  struct Case {
    const char* typed;
    bool pad_five;
    bool dash_nine;
    const char* zip;
  };
  const Case cases[] = {
      {"44101     ", true, true, "44101-0000"},
      {"441011234 ", true, true, "44101-1234"},
      {"44101-1234", true, true, "44101-1234"},
      {"4410", true, true, "4410"},
      {"K1A0B1", false, false, "K1A0B1"},
      {"123456789", false, true, "12345-6789"},  // nine digits get a dash in any country
      {"123456789", false, false, "123456789"},
      {"12345", false, true, "12345"},
      {"1234567890123456", false, false, "123456789012345"},
  };
  for (const Case& c : cases) {
    // The typed text is streamed because one loop runs every row, and a failure then shows which
    // input broke.
    EXPECT_EQ(NormalZip(c.typed, c.pad_five, c.dash_nine), c.zip) << c.typed;
  }
}

}  // namespace
}  // namespace paxly
