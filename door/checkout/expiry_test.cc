#include "door/checkout/expiry.h"

#include <gtest/gtest.h>

#include "door/screen/calendar.h"
#include "platform/clock.h"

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

TEST(IsValidExpiryToday, FollowsTheClockAcrossTheYearsEnd) {
  FakeClock clock({2026, 12, 31, 4, 23, 59, 59, 0});
  const Calendar calendar(clock);
  EXPECT_TRUE(IsValidExpiryToday(calendar, "1226"));
  EXPECT_FALSE(IsValidExpiryToday(calendar, "0132"));
  clock.SetNow({2027, 1, 1, 5, 0, 0, 1, 0});
  EXPECT_FALSE(IsValidExpiryToday(calendar, "1226"));
  EXPECT_TRUE(IsValidExpiryToday(calendar, "0127"));
  EXPECT_TRUE(IsValidExpiryToday(calendar, "0132"));
  EXPECT_FALSE(IsValidExpiryToday(calendar, "0133"));
}

}  // namespace
}  // namespace paxly
