#pragma once
// How the payer's country and zip code are read from what the caller typed. Pure.

#include <string>
#include <string_view>

namespace paxly {

inline constexpr std::size_t kMaxPayerZip = 15;

// Trimmed and upper-cased; empty means "USA", and so does "US".
std::string NormalCountry(std::string_view typed);

// Trimmed; with `pad_five` a 5-character zip gets "-0000"; with `dash_nine` a 9-character zip
// without "-" gets one before its 6th character. At most kMaxPayerZip characters.
std::string NormalZip(std::string_view typed, bool pad_five, bool dash_nine);

}  // namespace paxly
