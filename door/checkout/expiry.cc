/*
 * Judges a typed MMYY by turning it into a month and a full year, then comparing these with a
 * current date passed in or read from the calendar.
 */
#include "door/checkout/expiry.h"

#include "door/screen/calendar.h"
#include "door/screen/date_time.h"

namespace paxly {

bool IsValidExpiry(std::string_view mmyy, int current_month, int current_year) {
  if (mmyy.size() != 4) return false;
  for (char c : mmyy) {
    if (c < '0' || c > '9') return false;
  }
  const int month = (mmyy[0] - '0') * 10 + (mmyy[1] - '0');
  // Integer division keeps the century: 2026 / 100 * 100 is 2000, so "27" gives 2027.
  const int year = current_year / 100 * 100 + (mmyy[2] - '0') * 10 + (mmyy[3] - '0');
  if (month < 1 || month > 12) return false;
  if (year > current_year + kMaxExpiryYearsAhead || year < current_year) return false;
  // The month matters only within the current year.
  if (year == current_year && month < current_month) return false;
  return true;
}

bool IsValidExpiryToday(const Calendar& calendar, std::string_view mmyy) {
  const CalendarDate today = SplitDayNumber(calendar.TodayNumber());
  return IsValidExpiry(mmyy, today.month, today.year);
}

}  // namespace paxly
