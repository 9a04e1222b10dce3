#pragma once
// The card's expiry date as the caller types it, MMYY, judged against today's month and year.
// Pure: the screen reads today from the clock.

#include <string_view>

namespace paxly {

// A card may expire up to this many years ahead; a later date is a typing error.
inline constexpr int kMaxExpiryYearsAhead = 5;

// Valid when the month is 1..12 and the month falls from this month up to the same month
// kMaxExpiryYearsAhead years ahead, reading YY as the year of the current century.
// Anything but four digits is invalid.
bool IsValidExpiry(std::string_view mmyy, int current_month, int current_year);

class Calendar;
// The same against today's date as the calendar reads it now.
bool IsValidExpiryToday(const Calendar& calendar, std::string_view mmyy);

}  // namespace paxly
