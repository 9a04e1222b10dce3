#include "door/checkout/expiry.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

struct ExpiryCase {
  int month;
  int year;
  const char* mmyy;
  bool valid;
};

TEST(IsValidExpiry, TheWindowFromThisMonthToFiveYearsAhead) {
  const ExpiryCase cases[] = {
      // December: the window runs across the year's end.
      {12, 2026, "1226", true},
      {12, 2026, "1126", false},
      {12, 2026, "0127", true},
      {12, 2026, "1231", true},   // five years ahead
      {12, 2026, "0132", false},  // six
      // January of the next year: last month is gone.
      {1, 2027, "1226", false},
      {1, 2027, "0127", true},
      {1, 2027, "1232", true},
      {1, 2027, "0133", false},
      // Months out of range and texts that are not four digits.
      {6, 2026, "1326", false},
      {6, 2026, "0026", false},
      {6, 2026, "0627", true},
      {6, 2026, "627", false},
      {6, 2026, "06 7", false},
      // The year is read in the current century.
      {6, 2099, "0100", false},
  };
  for (const ExpiryCase& c : cases) {
    EXPECT_EQ(IsValidExpiry(c.mmyy, c.month, c.year), c.valid)
        << c.mmyy << " in " << c.month << "/" << c.year;
  }
}

}  // namespace
}  // namespace paxly
