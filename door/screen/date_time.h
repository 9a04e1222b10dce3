#pragma once
// The door's one calendar model. A date is a 16-bit day number counted from 1 January 1900
// (day 0) to 31 December 2078 (day 65378); the same number sits in the expiry field of the
// Wildcat 4 user record, so its origin and range are an outside contract. A time of day is
// a count of seconds since midnight. Dates and times turn into text and back through short
// pictures such as "mm/dd/yy" or "hh:mm:ss".
//
// Everything here is pure: the readers of the system clock live in calendar.h, and the
// functions that need "today" or the start-up month and year take them as arguments.

#include <cstdint>
#include <string>
#include <string_view>

namespace paxly {

inline constexpr uint16_t kNoDate = 65535;     // an invalid or missing date
inline constexpr uint16_t kLastDay = 65378;    // 31 December 2078, the last representable day
inline constexpr uint32_t kNoTime = 0xFFFFFFFFu;
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2078;
// Pictures and the texts read through them are cut to this length, so a hostile picture
// cannot make a field run on.
inline constexpr std::size_t kMaxPicture = 20;

inline constexpr char kDateSeparator = '/';
inline constexpr char kTimeSeparator = ':';

// The month and year recorded when the program started: the defaults for a picture that
// holds no month or no year.
struct DateDefaults {
  int month = 1;
  int year = kFirstYear;
};

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
  bool operator==(const CalendarDate&) const = default;
};

struct DateDifference {
  int days = 0;
  int months = 0;
  int years = 0;
  bool operator==(const DateDifference&) const = default;
};

struct ClockTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  bool operator==(const ClockTime&) const = default;
};

// Years 0-99 always mean 1900-1999.
int WidenYear(int year);
bool IsLeap(int year);
uint16_t MonthLength(int month, int year);
bool IsValidDate(int day, int month, int year);
uint16_t DayNumber(int day, int month, int year);
CalendarDate SplitDayNumber(uint16_t n);
// Calendar difference between two days, the earlier first; days are not normalised further
// (31 January to 1 March is 1 month and -2 days).
DateDifference DateSpan(uint16_t a, uint16_t b);

uint16_t ParseDate(std::string_view picture, std::string_view text, const DateDefaults& defaults);
std::string FormatDate(std::string_view picture, uint16_t n);

uint32_t SecondsOfDay(int hours, int minutes, int seconds);
ClockTime SplitSeconds(uint32_t t);
std::string FormatTime(std::string_view picture, uint32_t t);

// Whole years from a "mm/dd/yy" birth date to today; 0 for a bad or future date.
uint8_t AgeYears(std::string_view birth, uint16_t today, const DateDefaults& defaults);
// The expiry date ("mm/dd/yy") after adding days. A past date, the "01/01/99" marker of an
// account without a real expiry, and a text that is no date at all count from today; a
// result past the last representable day is held at that day.
std::string NewExpiry(std::string_view current, int days, uint16_t today,
                      const DateDefaults& defaults);
// The same rule on day numbers, for an expiry kept as one (the Wildcat 4 user record): no
// detour through a two-digit year, which would turn 2027 into 1927. kNoDate and the day of
// the "01/01/99" marker count from today.
uint16_t NewExpiryDay(uint16_t current, int days, uint16_t today);

}  // namespace paxly
