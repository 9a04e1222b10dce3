#include "door/screen/calendar.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace paxly {
namespace {

TEST(CalendarTest, ReadsTheClockAndRemembersTheStartMonth) {
  FakeClock clock({2026, 12, 31, 4, 23, 59, 58, 0});
  Calendar calendar(clock);
  EXPECT_EQ(calendar.TodayNumber(), DayNumber(31, 12, 2026));
  EXPECT_EQ(calendar.FormatNow("hh:mm:ss"), "23:59:58");
  EXPECT_EQ(calendar.FormatToday("mm/dd/yy"), "12/31/26");
  clock.Advance(std::chrono::seconds(3));  // past midnight into a new year
  EXPECT_EQ(calendar.FormatToday("mm/dd/yy"), "01/01/27");
  EXPECT_EQ(calendar.SecondsNow(), 1u);
  // The defaults stay those of the start: December 2026.
  EXPECT_EQ(calendar.ParseDate("dd", "05"), DayNumber(5, 12, 2026));
  EXPECT_EQ(calendar.AgeYears("01/01/70"), 57);
  EXPECT_EQ(calendar.NewExpiry("01/01/99", 10), "01/11/27");
}

}  // namespace
}  // namespace paxly
