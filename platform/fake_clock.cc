/*
 * Implements the fake clock on a start date and a count of elapsed milliseconds. Now turns the
 * date into milliseconds since 1970, adds the time elapsed since that date was set and converts
 * back. A wait looks for input, gives the idle hook one chance to supply some, then jumps to the
 * deadline.
 */
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"

namespace paxly {
namespace {

// A key wins over a line byte, and carrier is tested last, so bytes still buffered after a hangup
// are delivered first.
bool InputWaiting(Line* line, Console& console, WaitResult& result) {
  if (console.KeyWaiting()) {
    result = WaitResult::kConsoleKey;
    return true;
  }
  if (line != nullptr && line->ByteWaiting()) {
    result = WaitResult::kLineInput;
    return true;
  }
  if (line != nullptr && !line->CarrierPresent()) {
    result = WaitResult::kInterrupted;
    return true;
  }
  return false;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
long DaysFromCivil(int y, int m, int d) {
  // Counting January and February with the year before puts the leap day last, so 1970-01-01 is
  // worked out as day 306 of the year starting in March 1969 and comes to 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

long long ToMillis(const LocalDateTime& t) {
  long long days = DaysFromCivil(t.year, t.month, t.day);
  return ((days * 86400 + t.SecondsOfDay()) * 1000) + t.hundredths * 10;
}

LocalDateTime FromMillis(long long ms) {
  long long seconds = ms / 1000;
  long days = static_cast<long>(seconds / 86400);
  int sod = static_cast<int>(seconds % 86400);
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  // Adding 11 makes day 0 a 4 and keeps the remainder from going negative for days before 1970.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.hour = sod / 3600;
  t.minute = sod / 60 % 60;
  t.second = sod % 60;
  t.hundredths = static_cast<int>(ms % 1000 / 10);
  return t;
}

}  // namespace

FakeClock::FakeClock(LocalDateTime start) : start_(start) {}

LocalDateTime FakeClock::Now() {
  return FromMillis(ToMillis(start_) + (elapsed_ - start_offset_).count());
}

void FakeClock::SetNow(LocalDateTime now) {
  start_ = now;
  // Only time elapsed from here on is added to the new date; Monotonic is unaffected.
  start_offset_ = elapsed_;
}

WaitResult FakeClock::WaitForInput(Line* line, Console& console, MonoTime deadline) {
  WaitResult result = WaitResult::kTimeout;
  if (InputWaiting(line, console, result)) return result;
  if (on_idle_) {
    on_idle_(*this, deadline);
    if (InputWaiting(line, console, result)) return result;
  }
  // A deadline already behind, perhaps because the hook advanced past it, must not turn the clock
  // back.
  if (deadline > elapsed_) elapsed_ = deadline;
  return WaitResult::kTimeout;
}

}  // namespace paxly
