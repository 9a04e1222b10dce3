#pragma once
// Small text helpers used by every screen of the door. Pure: no output.

#include <string>
#include <string_view>

namespace paxly {

// Removes trailing blanks; a text of blanks only becomes empty.
std::string TrimRight(std::string_view text);
// Every letter a-z to A-Z; nothing else changes (code page 437 letters above 127 stay).
std::string UpperCase(std::string_view text);
std::string StripChar(std::string_view text, char c);
// The first occurrence of search is replaced; without one the text comes back unchanged.
std::string ReplaceFirst(std::string_view text, std::string_view search,
                         std::string_view replacement);
// "5" -> "05", "12" -> "12".
std::string TwoDigits(long n);
// Trailing blanks removed, then (79 - length) div 2 blanks in front.
std::string CenterPad(std::string_view text);
// Digits only, spaced 4-4-4-4 for 16 digits and 4-3-3-3 for 13; other lengths unspaced.
std::string FormatCardNumber(std::string_view text);

}  // namespace paxly
