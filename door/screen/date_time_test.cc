/*
 * Checks the date and time functions against fixed values, mostly through tables whose loops name
 * the failing case. The day number is tested first, over its whole range, because the later tables
 * use DayNumber to state the results they expect. Today and the defaults are passed in as
 * constants, so no result depends on the day the tests run.
 */
#include "door/screen/date_time.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

// Differs from the 1 and 1900 built into DateDefaults, so a fallback to these values shows that
// the argument was used.
const DateDefaults kDec2026{12, 2026};

TEST(DayNumberTest, InverseForEveryRepresentableDay) {
  for (uint32_t n = 0; n <= kLastDay; ++n) {
    CalendarDate d = SplitDayNumber(static_cast<uint16_t>(n));
    // ASSERT stops at the first bad day; EXPECT could report tens of thousands of them.
    ASSERT_TRUE(IsValidDate(d.day, d.month, d.year)) << n;
    ASSERT_EQ(DayNumber(d.day, d.month, d.year), n) << d.day << "." << d.month << "." << d.year;
  }
  // Consecutive numbers are consecutive days: no day is skipped or doubled.
  EXPECT_EQ(SplitDayNumber(0), (CalendarDate{1, 1, 1900}));
  // The round trip would also hold if both directions shared a wrong origin, so the two ends are
  // pinned to known dates.
  EXPECT_EQ(SplitDayNumber(kLastDay), (CalendarDate{31, 12, 2078}));
  EXPECT_EQ(SplitDayNumber(kNoDate), (CalendarDate{0, 0, 0}));
}

TEST(DayNumberTest, KnownDaysAndInvalidDates) {
  struct Case { int day, month, year; uint16_t n; };
  // 28 February and 1 March 1900 stand on either side of the switch from direct numbering to the
  // formula. 1995 and 95 must give the same day. Among the rejected dates, 29 February 1900 and 31
  // April fail on the length of the month, 1899 and 2079 on the range of years.
  const Case cases[] = {
      {1, 1, 1900, 0},      {31, 1, 1900, 30},     {28, 2, 1900, 58},   {1, 3, 1900, 59},
      {1, 1, 1901, 365},    {1, 1, 1995, 34698},   {1, 1, 95, 34698},   {29, 2, 2000, 36583},
      {31, 12, 2078, 65378}, {29, 2, 1900, kNoDate}, {1, 1, 2079, kNoDate}, {0, 5, 1990, kNoDate},
      {1, 13, 1990, kNoDate}, {31, 4, 1990, kNoDate}, {1, 1, 1899, kNoDate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.n) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CalendarRulesTest, LeapYearsMonthLengthsAndTwoDigitYears) {
  EXPECT_FALSE(IsLeap(1900));
  EXPECT_TRUE(IsLeap(2000));
  EXPECT_TRUE(IsLeap(1996));
  EXPECT_FALSE(IsLeap(2001));
  // 4000 is divisible by 400, so only the separate rule for 4000 makes it a common year.
  EXPECT_FALSE(IsLeap(4000));
  EXPECT_FALSE(IsValidDate(29, 2, 1900));
  EXPECT_TRUE(IsValidDate(29, 2, 2000));
  EXPECT_FALSE(IsValidDate(1, 1, 2079));
  // 96 widens to 1996, a leap year. The 0 below widens to 1900; read as 2000 it would give 29.
  EXPECT_EQ(MonthLength(2, 96), 29);
  EXPECT_EQ(MonthLength(2, 0), 28);  // 1900
  // A month outside 1-12 has length 0, so no day fits in it.
  EXPECT_EQ(MonthLength(13, 2000), 0);
  EXPECT_EQ(WidenYear(5), 1905);
  EXPECT_EQ(WidenYear(99), 1999);
  EXPECT_EQ(WidenYear(2005), 2005);
}

TEST(DateSpanTest, Examples) {
  struct Case { uint16_t a, b; DateDifference want; };
  // The second row borrows the 28 days of February: 1 + 28 - 31 is -2, which is left negative. The
  // fourth borrows across the new year: 5 January 1991 becomes 36 December 1990, 16 days after the
  // 20th.
  const Case cases[] = {
      {DayNumber(15, 1, 1995), DayNumber(10, 3, 1995), {23, 1, 0}},
      {DayNumber(31, 1, 1995), DayNumber(1, 3, 1995), {-2, 1, 0}},
      {DayNumber(10, 3, 1995), DayNumber(15, 1, 1995), {23, 1, 0}},  // order does not matter
      {DayNumber(20, 12, 1990), DayNumber(5, 1, 1991), {16, 0, 0}},
      {DayNumber(1, 6, 1970), DayNumber(1, 6, 2000), {0, 0, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(DateSpan(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(ParseDateTest, Table) {
  struct Case { const char* picture; const char* text; uint16_t want; };
  // Wrong length and wrong content end differently. "3/1/95" has 6 characters against 8 in the
  // picture, so each field takes its default. "03/  /95" lines up, but its empty day reads as -1
  // and the whole date is refused.
  const Case cases[] = {
      {"mm/dd/yy", "03/01/95", DayNumber(1, 3, 1995)},
      {"mm/dd/yy", " 3/ 1/95", DayNumber(1, 3, 1995)},  // blanks are skipped
      {"MM/DD/YY", "12/31/99", DayNumber(31, 12, 1999)},
      {"mm/dd/yy", "01/01/05", DayNumber(1, 1, 1905)},  // never 2005
      {"yy/mm/dd", "95/03/01", DayNumber(1, 3, 1995)},
      {"mm/dd/yyyy", "02/29/2000", DayNumber(29, 2, 2000)},
      {"mm/yy", "07/80", DayNumber(1, 7, 1980)},         // no day: the first
      {"dd", "15", DayNumber(15, 12, 2026)},             // no month or year: start-up values
      {"mm/dd/yy", "", DayNumber(1, 12, 2026)},          // any other length: the defaults
      {"mm/dd/yy", "3/1/95", DayNumber(1, 12, 2026)},
      {"mm/dd/yy", "03/01/1995", DayNumber(1, 12, 2026)},
      {"mm/dd/yy", "13/45/99", kNoDate},
      {"mm/dd/yy", "ab/cd/ef", kNoDate},
      {"mm/dd/yy", "03/x1/95", kNoDate},
      {"mm/dd/yy", "03/  /95", kNoDate},
      {"mm/dd/yy", "02/29/00", kNoDate},                 // 1900 has no 29 February
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDate(c.picture, c.text, kDec2026), c.want) << c.picture << " " << c.text;
  }
}

// Uncut, the lengths would be 22 and 25; the mismatch would make each field fall back and give 1
// December 2026.
TEST(ParseDateTest, PictureAndTextAreCutAtTwentyCharacters) {
  // Both are cut to 20 characters before they are compared, so the tails do not matter.
  EXPECT_EQ(ParseDate("mm/dd/yy............xx", "03/01/95............12345", kDec2026),
            DayNumber(1, 3, 1995));
}

TEST(FormatDateTest, Table) {
  struct Case { const char* picture; uint16_t n; const char* want; };
  // A year loses its leading digits when the run is short: 2001 becomes "01", and 1995 under a
  // single y becomes "5". In "Mm" the upper-case place is padded with a blank although the run was
  // found by its lower-case letter. For kNoDate the letters o and n stay, since only m, d and y
  // are blanked.
  const Case cases[] = {
      {"mm/dd/yy", DayNumber(1, 3, 1995), "03/01/95"},
      {"yy/mm/dd", DayNumber(9, 11, 2001), "01/11/09"},
      {"mm/dd/yyyy", DayNumber(9, 11, 2001), "11/09/2001"},
      {"MM/DD/YY", DayNumber(5, 6, 1907), " 6/ 5/07"},
      {"Mm/dd/yy", DayNumber(5, 6, 1907), " 6/05/07"},
      {"dd.mm.", DayNumber(24, 12, 2026), "24.12."},
      {"mm/dd/yy", kNoDate, "  /  /  "},
      {"on MM-dd", kNoDate, "on   -  "},
      {"y", DayNumber(1, 1, 1995), "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(c.picture, c.n), c.want) << c.picture;
  // The picture has 24 characters and is cut to 20.
  EXPECT_EQ(FormatDate("mm/dd/yy and a long tail", 0).size(), kMaxPicture);
}

TEST(FormatTimeTest, Table) {
  const uint32_t evening = SecondsOfDay(21, 5, 7);
  struct Case { const char* picture; uint32_t t; const char* want; };
  // A t in the picture switches to the 12-hour clock, so 0:30 shows as 12:30 and 21:05 as 09:05.
  // The last two rows keep kNoTime apart from midnight, although SplitSeconds returns zeros for
  // both.
  const Case cases[] = {
      {"hh:mm:ss", evening, "21:05:07"},
      {"hhmmss", evening, "210507"},
      {"hh:mm te", evening, "09:05 pm"},
      {"hh:mm te", SecondsOfDay(0, 30, 0), "12:30 am"},
      {"hh:mm te", SecondsOfDay(12, 0, 0), "12:00 pm"},
      {"HH:mm", SecondsOfDay(7, 3, 0), " 7:03"},
      {"hh:mm:ss", kNoTime, "  :  :  "},
      {"hh:mm:ss", 0, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTime(c.picture, c.t), c.want) << c.picture;
}

TEST(SecondsTest, SecondsOfDayWrapsAndSplitInverts) {
  // Hours wrap on their own first: 25 % 24 is 1, or 3600 seconds. On the next line the total
  // reaches 86400 and wraps to 0.
  EXPECT_EQ(SecondsOfDay(25, 0, 0), 3600u);
  EXPECT_EQ(SecondsOfDay(23, 59, 60), 0u);
  EXPECT_EQ(SplitSeconds(SecondsOfDay(21, 5, 7)), (ClockTime{21, 5, 7}));
  EXPECT_EQ(SplitSeconds(kNoTime), (ClockTime{0, 0, 0}));
}

TEST(AgeYearsTest, Birthdays) {
  const uint16_t today = DayNumber(22, 12, 2026);
  struct Case { const char* birth; int want; };
  // For 12/23/96 the span borrows a month and then a year, which leaves 29. The empty text takes
  // the defaults and becomes 1 December 2026, 21 days before today, so its 0 comes from a valid
  // date and not from a refusal.
  const Case cases[] = {
      {"12/23/96", 29},  // the day before the 30th birthday
      {"12/22/96", 30},  // on the birthday
      {"02/29/60", 66},
      {"13/45/99", 0},
      {"ab/cd/ef", 0},
      {"", 0},            // the first of this month: not a year yet
  };
  for (const Case& c : cases) EXPECT_EQ(AgeYears(c.birth, today, kDec2026), c.want) << c.birth;
  EXPECT_EQ(AgeYears("06/01/90", DayNumber(1, 1, 1980), kDec2026), 0);  // born after "today"
}

TEST(NewExpiryTest, Table) {
  // Chosen before 1 January 1999, so that the marker lies in the future. Without its special rule
  // the third row would give 01/31/99.
  const uint16_t today = DayNumber(22, 12, 1998);
  const DateDefaults defaults{12, 1998};
  struct Case { const char* current; int days; const char* want; };
  // The empty text becomes 1 December 1998, which is past, while "13/45/99" becomes kNoDate; both
  // lead to today. In the last row the expiry equals today, which does not count as past.
  const Case cases[] = {
      {"03/01/99", 30, "03/31/99"},   // a future expiry counts from that day
      {"06/01/98", 30, "01/21/99"},   // a past one from today
      {"01/01/99", 30, "01/21/99"},   // the no-real-expiry marker from today
      {"xx01/01/99", 10, "01/01/99"}, // the marker anywhere in the text
      {"13/45/99", 10, "01/01/99"},   // not a date: from today
      {"", 10, "01/01/99"},
      {"12/22/98", 0, "12/22/98"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewExpiry(c.current, c.days, today, defaults), c.want) << c.current;
  }
}

TEST(NewExpiryTest, OnDayNumbersKeepsTheCenturyAndTheRule) {
  const uint16_t today = DayNumber(22, 12, 2026);
  struct Case { uint16_t current; int days; uint16_t want; };
  // These rows cover a later date, a past one, a missing one, the marker and the upper limit. The
  // first would fail if the year passed through two digits.
  const Case cases[] = {
      {DayNumber(30, 6, 2027), 30, DayNumber(30, 7, 2027)},  // a later expiry in 2027
      {DayNumber(1, 6, 2026), 30, DayNumber(21, 1, 2027)},   // a past one: from today
      {kNoDate, 10, DayNumber(1, 1, 2027)},
      {DayNumber(1, 1, 1999), 10, DayNumber(1, 1, 2027)},    // the marker
      {DayNumber(1, 12, 2078), 365, kLastDay},
  };
  for (const Case& c : cases) EXPECT_EQ(NewExpiryDay(c.current, c.days, today), c.want) << c.current;
  // The text form reads "06/30/27" as 1927, so the same expiry counts from today there.
  EXPECT_EQ(NewExpiry("06/30/27", 30, today, kDec2026), "01/21/27");
}

TEST(NewExpiryTest, CappedAtTheLastRepresentableDay) {
  const uint16_t today = DayNumber(1, 12, 2078);
  // The empty text becomes 1 December 2078, day 65348. Adding 365 gives 65713, which is past
  // kLastDay and too large for 16 bits, so an unclamped result would wrap round to day 177.
  EXPECT_EQ(NewExpiry("", 365, today, {12, 2078}), FormatDate("mm/dd/yy", kLastDay));
  // Spelled out, so that a mistake in FormatDate cannot hide on both sides of the comparison.
  EXPECT_EQ(NewExpiry("", 365, today, {12, 2078}), "12/31/78");
}

}  // namespace
}  // namespace paxly
