/*
 * Turns doubles and whole numbers into text, and text back into numbers. Formatting expands a
 * double to its exact decimal digits, rounds on that string and then places the point, sign and
 * padding. Parsing walks the text to check its syntax before std::from_chars converts it, because
 * from_chars also accepts forms refused here, such as "1." and "inf". Refused text comes back as
 * an empty optional, while a bad decimal count throws. The functions share no mutable state, so
 * they can be called in any order.
 */
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace paxly {
namespace {

// Enough decimals to print any double's exact binary value (at most 1074 after the point),
// so the rounding below sees the true digits, not printf's already-rounded ones.
constexpr int kExactDecimals = 1100;

std::string ExactDecimal(double magnitude) {
  // The largest double has 309 digits before the point.
  static constexpr std::size_t kBufferSize = 320 + kExactDecimals;
  std::string text(kBufferSize, '\0');
  // The longest result is 309 digits, the point and 1100 decimals, 1410 characters, which with the
  // terminator fits the 1420-byte buffer. The caller has already dealt with NaN, infinities and
  // the sign.
  const int length = std::snprintf(text.data(), text.size(), "%.*f", kExactDecimals, magnitude);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Adds one unit of the last digit to a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // Reached when no digit stopped the carry: "999" has become "000" and turns into "1000", one
  // digit longer.
  digits.insert(digits.begin(), '1');
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(std::string_view text, std::size_t from) {
  std::size_t n = from;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return n - from;
}

template <typename Int>
std::optional<Int> ParseWhole(std::string_view text) {
  if (text.size() > kMaxNumberTextLength) return std::nullopt;
  text = SkipBlanks(text);
  // from_chars takes no plus sign, so it is dropped here; the test for a minus then keeps "+-1"
  // from being read as -1.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  const std::size_t sign = (!text.empty() && text.front() == '-') ? 1 : 0;
  // Digits must run from the sign to the end: "12 " counts 2 digits against 3 characters. That
  // leaves from_chars to refuse values outside the range of Int.
  if (CountDigits(text, sign) == 0 || CountDigits(text, sign) != text.size() - sign) {
    return std::nullopt;
  }
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatFixed(double value, int decimals, int min_width) {
  if (decimals < 0 || decimals > kMaxFixedDecimals) {
    throw std::invalid_argument("FormatFixed decimals " + std::to_string(decimals));
  }
  std::string text;
  if (std::isnan(value)) {
    text = "NAN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-INF" : "INF";
  } else {
    const std::string exact = ExactDecimal(std::fabs(value));
    const std::size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
    // One digit decides because the expansion is exact: 2.675 is stored as 2.67499..., so the 4
    // leaves 2.67. For 9.9951 the digits "999" are followed by a 5 and become "1000".
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') IncrementDigits(digits);
    // Measured after rounding, since a carry may have added a digit: "1000" with 2 decimals splits
    // into "10" and "00".
    const std::size_t whole_length = digits.size() - static_cast<std::size_t>(decimals);
    text = digits.substr(0, whole_length);
    if (decimals > 0) {
      // Appended piece by piece: GCC 12 takes `"." + std::string` for an overlapping copy
      // (a false -Wrestrict in optimised builds).
      text += '.';
      text.append(digits, whole_length);
    }
    // The sign is decided on the rounded digits, so -0.001 with 2 decimals, whose digits are
    // "000", gets no minus.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) text.insert(text.begin(), '-');
  }
  // Compared as int so that a negative min_width adds no padding; as an unsigned number it would
  // be huge.
  if (static_cast<int>(text.size()) < min_width) {
    text.insert(0, static_cast<std::size_t>(min_width) - text.size(), ' ');
  }
  return text;
}

std::string FormatMoney(double value, int width) {
  // Written as a negated "less than" because comparisons with NaN are false, which sends NaN to
  // the asterisks too.
  if (!(std::fabs(value) < kMaxShownMoney)) {
    return std::string(static_cast<std::size_t>(std::max(width, 1)), '*');
  }
  return FormatFixed(value, 2, width);
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (text.size() > kMaxNumberTextLength) return std::nullopt;
  text = SkipBlanks(text);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t number_start = at;
  const std::size_t whole = CountDigits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = CountDigits(text, at + 1);
    if (fraction == 0) return std::nullopt;
    at += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = CountDigits(text, at);
    if (exponent == 0) return std::nullopt;
    at += exponent;
  }
  if (at != text.size()) return std::nullopt;
  double value = 0;
  // Starts after the sign, as from_chars refuses a plus; a minus is put back on return. "1e999"
  // passes the syntax check and is refused here as out of range.
  const auto [end, error] =
      std::from_chars(text.data() + number_start, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return (number_start == 1 && text[0] == '-') ? -value : value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  return ParseWhole<std::int32_t>(text);
}

std::optional<std::int16_t> ParseInt16(std::string_view text) {
  return ParseWhole<std::int16_t>(text);
}

std::string FormatWhole(std::int64_t value) { return std::to_string(value); }

}  // namespace paxly
