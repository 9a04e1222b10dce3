/*
 * Converts between calendar dates and 16-bit day numbers, between times of day and seconds, and
 * between these and text shaped by a picture. Parsing takes the number under each letter run and
 * hands day, month and year to DayNumber, which turns an impossible date into kNoDate. Formatting
 * splits the number first and writes its parts back into the runs. The age and expiry functions
 * are built from the same steps, and nothing is kept between calls.
 */
#include "door/screen/date_time.h"

#include <algorithm>
#include <cctype>

namespace paxly {
namespace {

// The century threshold: a two-digit year that would still fall before it gets another 100.
constexpr int kCenturyThreshold = 1900;

bool IsLetter(char c, char lower) {
  return c == lower || c == static_cast<char>(std::toupper(static_cast<unsigned char>(lower)));
}

std::string_view Cut(std::string_view s) { return s.substr(0, std::min(s.size(), kMaxPicture)); }

// The number written under the run of `letter` that starts at its first occurrence in the
// picture (either case); `fallback` when the picture lacks it or the text does not line up
// with the picture; -1 when the characters there are not a number.
int ExtractNumber(std::string_view picture, std::string_view text, char letter, int fallback) {
  std::size_t pos = 0;
  while (pos < picture.size() && !IsLetter(picture[pos], letter)) ++pos;
  // A text of the wrong length yields the fallback for each field, not an error: "3/1/95" under
  // "mm/dd/yy" ends up as day 1 of the default month and year.
  if (pos == picture.size() || text.size() != picture.size()) return fallback;
  std::string digits;
  for (; pos < picture.size() && IsLetter(picture[pos], letter); ++pos) {
    // Skipping blanks lets " 3" read as 3. A run of blanks alone leaves no digits and gives -1,
    // which DayNumber then rejects.
    if (text[pos] != ' ') digits += text[pos];
  }
  if (digits.empty()) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Writes value's digits right to left into the run of `letter`: the run holding the first
// lower-case occurrence, else the first upper-case one. Places left over become "0" under a
// lower-case letter and a blank under an upper-case one; digits that do not fit are dropped
// from the left.
void FillRun(std::string& out, const std::string& picture, char letter, int value) {
  std::size_t pos = picture.find(letter);
  if (pos == std::string::npos) {
    pos = picture.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  }
  if (pos == std::string::npos) return;
  std::size_t last = pos;
  while (last + 1 < picture.size() && IsLetter(picture[last + 1], letter)) ++last;
  std::string digits = std::to_string(value);
  // Walks left from the end of the run: 2001 under "yy" gives "01", 5 under "dd" gives "05" and 5
  // under "DD" gives " 5". The walk may pass the place found above: in "Mm" the search finds the
  // m, yet the M is filled too.
  for (std::size_t i = last + 1; i-- > 0 && IsLetter(picture[i], letter);) {
    if (!digits.empty()) {
      out[i] = digits.back();
      digits.pop_back();
    } else {
      out[i] = std::islower(static_cast<unsigned char>(picture[i])) ? '0' : ' ';
    }
  }
}

void BlankLetters(std::string& out, std::string_view letters) {
  for (char& c : out) {
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Blanks each matching letter wherever it stands, while FillRun touches one run only.
    if (letters.find(lower) != std::string_view::npos) c = ' ';
  }
}

// A day number moved on by `days`, held inside the representable range.
uint16_t AddDays(uint16_t day, int days) {
  // The sum is made in 64 bits, so a large count of days cannot overflow before it is clamped.
  // Negative counts stop at day 0.
  return static_cast<uint16_t>(std::clamp<int64_t>(int64_t{day} + days, 0, kLastDay));
}

void ReplaceAll(std::string& out, char from, char to) { std::replace(out.begin(), out.end(), from, to); }

}  // namespace

int WidenYear(int year) {
  if (year >= 0 && year < 100) {
    year += 1900;
    if (year < kCenturyThreshold) year += 100;
  }
  return year;
}

bool IsLeap(int year) {
  // An addition to the usual Gregorian rule; no year up to kLastYear reaches it.
  if (year % 4000 == 0) return false;
  if (year % 100 == 0) return year % 400 == 0;
  return year % 4 == 0;
}

uint16_t MonthLength(int month, int year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeap(WidenYear(year)) ? 29 : 28;
    default: return 0;
  }
}

bool IsValidDate(int day, int month, int year) {
  year = WidenYear(year);
  return day >= 1 && year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 &&
         day <= MonthLength(month, year);
}

uint16_t DayNumber(int day, int month, int year) {
  year = WidenYear(year);
  // Besides bad dates this keeps out years whose day numbers would not fit 16 bits or could meet
  // kNoDate.
  if (!IsValidDate(day, month, year)) return kNoDate;
  // January and February 1900 lie before the March the formula counts from, so they are numbered
  // directly: 28 February is 58, and the formula takes over with 1 March at 59.
  if (year == 1900 && month == 1) return static_cast<uint16_t>(day - 1);
  if (year == 1900 && month == 2) return static_cast<uint16_t>(day + 30);
  // Count from March, so that the leap day falls at the end of the shifted year.
  int32_t m = month > 2 ? month - 3 : month + 9;
  int32_t y = month > 2 ? year : year - 1;
  // Four years hold 1461 days, and (153 * m + 2) / 5 is the number of days before shifted month m:
  // 0, 31, 61, 92 and so on. No century correction is needed, as 2000 is a leap year. For 1
  // January 1995, m is 10 and y is 1994, so 34333 + 306 + 1 + 58 = 34698.
  int32_t n = (y - 1900) * 1461 / 4 + (153 * m + 2) / 5 + day + 58;
  return static_cast<uint16_t>(n);
}

CalendarDate SplitDayNumber(uint16_t n) {
  if (n == kNoDate) return {};
  if (n <= 58) return n <= 30 ? CalendarDate{n + 1, 1, 1900} : CalendarDate{n - 30, 2, 1900};
  // Undoes the formula in DayNumber. For 34698, i is 138559, y is 94 and k is 306; then j is 1532,
  // m is 10 and the day is 1, which is 1 January 1995.
  int32_t i = 4 * (int32_t{n} - 58) - 1;
  int32_t y = i / 1461;
  int32_t k = (i % 1461) / 4;
  int32_t j = 5 * k + 2;
  int32_t m = j / 153;
  CalendarDate d;
  d.day = (j % 153 + 5) / 5;
  // Shifted months 0-9 are March to December; 10 and 11 are January and February of the next
  // calendar year.
  if (m < 10) {
    d.month = m + 3;
  } else {
    d.month = m - 9;
    ++y;
  }
  d.year = y + 1900;
  return d;
}

DateDifference DateSpan(uint16_t a, uint16_t b) {
  if (a > b) std::swap(a, b);
  CalendarDate from = SplitDayNumber(a);
  CalendarDate to = SplitDayNumber(b);
  // Borrows the length of the month before the later date. From 15 January to 10 March 1995, 10
  // March becomes 38 February, which leaves 23 days and 1 month.
  if (to.day < from.day) {
    if (--to.month == 0) {
      to.month = 12;
      --to.year;
    }
    to.day += MonthLength(to.month, to.year);
  }
  DateDifference span;
  span.days = to.day - from.day;
  if (to.month < from.month) {
    to.month += 12;
    --to.year;
  }
  span.months = to.month - from.month;
  span.years = to.year - from.year;
  return span;
}

uint16_t ParseDate(std::string_view picture, std::string_view text, const DateDefaults& defaults) {
  picture = Cut(picture);
  text = Cut(text);
  int month = ExtractNumber(picture, text, 'm', defaults.month);
  int day = ExtractNumber(picture, text, 'd', 1);
  int year = ExtractNumber(picture, text, 'y', defaults.year);
  return DayNumber(day, month, year);
}

std::string FormatDate(std::string_view picture_in, uint16_t n) {
  std::string picture(Cut(picture_in));
  // Starting from the picture keeps its other characters as literal text. FillRun goes on reading
  // the unchanged picture, so digits already written cannot disturb its search.
  std::string out = picture;
  if (n == kNoDate) {
    BlankLetters(out, "mdy");
  } else {
    CalendarDate d = SplitDayNumber(n);
    FillRun(out, picture, 'm', d.month);
    FillRun(out, picture, 'd', d.day);
    FillRun(out, picture, 'y', WidenYear(d.year));
  }
  ReplaceAll(out, '/', kDateSeparator);
  return out;
}

uint32_t SecondsOfDay(int hours, int minutes, int seconds) {
  int64_t t = int64_t{hours % 24} * 3600 + int64_t{minutes} * 60 + seconds;
  t %= 86400;
  // The remainder keeps the sign of the total, so -1 second has to be lifted by a day to become
  // 86399.
  if (t < 0) t += 86400;
  return static_cast<uint32_t>(t);
}

ClockTime SplitSeconds(uint32_t t) {
  // Gives the same zeros as midnight, so callers must test for kNoTime themselves, as FormatTime
  // does.
  if (t == kNoTime) return {};
  t %= 86400;
  return {static_cast<int>(t / 3600), static_cast<int>(t / 60 % 60), static_cast<int>(t % 60)};
}

std::string FormatTime(std::string_view picture_in, uint32_t t) {
  std::string picture(Cut(picture_in));
  std::string out = picture;
  ClockTime c = SplitSeconds(t);
  std::size_t tpos = picture.find('t');
  if (tpos != std::string::npos) {
    // The letter is chosen while hours still runs from 0 to 23: 21 gives p and then 9, 0 gives a
    // and then 12.
    out[tpos] = c.hours < 12 ? 'a' : 'p';
    if (c.hours == 0) c.hours = 12;
    if (c.hours > 12) c.hours -= 12;
  }
  std::size_t epos = picture.find('e');
  if (t == kNoTime) {
    BlankLetters(out, "hms");
  } else {
    FillRun(out, picture, 'h', c.hours);
    FillRun(out, picture, 'm', c.minutes);
    FillRun(out, picture, 's', c.seconds);
  }
  ReplaceAll(out, ':', kTimeSeparator);
  // Written last, because BlankLetters would take this m for a minutes letter and erase it.
  if (epos != std::string::npos) out[epos] = 'm';
  return out;
}

uint8_t AgeYears(std::string_view birth, uint16_t today, const DateDefaults& defaults) {
  uint16_t born = ParseDate("mm/dd/yy", birth, defaults);
  if (born == kNoDate || born > today) return 0;
  // The representable range spans at most 178 years, which fits 8 bits.
  return static_cast<uint8_t>(DateSpan(born, today).years);
}

std::string NewExpiry(std::string_view current, int days, uint16_t today,
                      const DateDefaults& defaults) {
  uint16_t cur = ParseDate("mm/dd/yy", current, defaults);
  // The marker needs its own test because it is also a real date: when today is 22 December 1998
  // it lies ahead and would otherwise be extended as a true expiry.
  bool from_today = cur == kNoDate || cur < today ||
                    current.find("01/01/99") != std::string_view::npos;
  return FormatDate("mm/dd/yy", AddDays(from_today ? today : cur, days));
}

uint16_t NewExpiryDay(uint16_t current, int days, uint16_t today) {
  bool from_today = current == kNoDate || current < today || current == DayNumber(1, 1, 1999);
  return AddDays(from_today ? today : current, days);
}

}  // namespace paxly
