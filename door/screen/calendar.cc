/*
 * Answers date and time questions by reading the clock afresh on each call and handing the result
 * to the free functions of date_time.h. Today therefore moves on if the program runs past
 * midnight, while the default month and year stay as constructed.
 */
#include "door/screen/calendar.h"

#include "platform/clock.h"

namespace paxly {

Calendar::Calendar(Clock& clock) : clock_(clock) {
  // One reading supplies both values, so they cannot straddle a new year.
  LocalDateTime now = clock_.Now();
  defaults_ = {now.month, now.year};
}

std::uint16_t Calendar::TodayNumber() const {
  LocalDateTime now = clock_.Now();
  return DayNumber(now.day, now.month, now.year);
}

std::uint32_t Calendar::SecondsNow() const {
  LocalDateTime now = clock_.Now();
  return SecondsOfDay(now.hour, now.minute, now.second);
}

std::string Calendar::FormatToday(std::string_view picture) const {
  return FormatDate(picture, TodayNumber());
}

std::string Calendar::FormatNow(std::string_view picture) const {
  return FormatTime(picture, SecondsNow());
}

std::uint16_t Calendar::ParseDate(std::string_view picture, std::string_view text) const {
  // The qualifier is needed: the member's own name hides the free function.
  return paxly::ParseDate(picture, text, defaults_);
}

std::uint8_t Calendar::AgeYears(std::string_view birth) const {
  return paxly::AgeYears(birth, TodayNumber(), defaults_);
}

std::string Calendar::NewExpiry(std::string_view current, int days) const {
  return paxly::NewExpiry(current, days, TodayNumber(), defaults_);
}

std::uint16_t Calendar::NewExpiryDay(std::uint16_t current, int days) const {
  return paxly::NewExpiryDay(current, days, TodayNumber());
}

}  // namespace paxly
