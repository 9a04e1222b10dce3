#pragma once
// The door's readers of the system clock, on platform's Clock so tests and faketime control
// them. The month and year are recorded when the Calendar is made (at program start): they
// are the defaults for a date picture without a month or a year.

#include <cstdint>
#include <string>
#include <string_view>

#include "door/screen/date_time.h"

namespace paxly {

class Clock;

class Calendar {
 public:
  explicit Calendar(Clock& clock);

  std::uint16_t TodayNumber() const;
  std::uint32_t SecondsNow() const;
  std::string FormatToday(std::string_view picture) const;
  std::string FormatNow(std::string_view picture) const;
  const DateDefaults& Defaults() const { return defaults_; }

  std::uint16_t ParseDate(std::string_view picture, std::string_view text) const;
  std::uint8_t AgeYears(std::string_view birth) const;
  std::string NewExpiry(std::string_view current, int days) const;
  std::uint16_t NewExpiryDay(std::uint16_t current, int days) const;

  Clock& TimeSource() const { return clock_; }

 private:
  Clock& clock_;
  DateDefaults defaults_;
};

}  // namespace paxly
