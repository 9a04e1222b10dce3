#pragma once
// The text forms of numbers shown on screens and written into text files, and the parsers
// for numbers typed by the sysop or kept as text in records ("0800", "15").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paxly {

// Longest text the parsers look at. Typed fields are short; this bounds the work on a
// damaged or hostile text handed to a parser.
inline constexpr std::size_t kMaxNumberTextLength = 255;

// Most decimals FormatFixed shows; money uses 2 and the tax rate 4.
inline constexpr int kMaxFixedDecimals = 20;

// `value` in fixed-point form with `decimals` decimals (0..kMaxFixedDecimals), rounded to the
// nearest unit of the last decimal (exact halves away from zero), right-aligned with blanks
// to at least `min_width` characters. 12.5 with 2 decimals is "12.50"; a value that rounds to
// zero has no minus sign. NaN and infinities read "NAN", "INF", "-INF".
std::string FormatFixed(double value, int decimals, int min_width = 0);

// Amounts of this magnitude or more come only from a damaged record: the editors keep each
// amount within 0..9999, and no order of 15 lines of at most 999 items, taxed and charged
// extra per unit, comes near it. A Real6 with an extreme exponent reads up to about 1.7e38.
inline constexpr double kMaxShownMoney = 1e10;

// Money as a field of `width` shows it: two decimals, right-aligned (FormatFixed). An amount
// of kMaxShownMoney or more, or not a number, fills the field with asterisks instead of
// running a figure of up to 40 digits across the table.
std::string FormatMoney(double value, int width);

// Decimal syntax: optional leading blanks (space or tab), optional sign, digits, optional
// point followed by digits, optional exponent "E"/"e" with optional sign and digits. A point
// with no digits before it is accepted (".06"). Anything else, including trailing characters,
// a comma ("0,06"), an empty text or a result too large for a double, is rejected.
std::optional<double> ParseDecimal(std::string_view text);

// Whole numbers by the same rules without point or exponent; leading zeros are fine ("0800").
// Out-of-range values are rejected.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int16_t> ParseInt16(std::string_view text);

// No leading zeros, a leading "-" when negative.
std::string FormatWhole(std::int64_t value);

}  // namespace paxly
