/*
 * Builds new strings from the given text and leaves the input alone. The helpers share no state;
 * CenterPad and FormatCardNumber start with TrimRight, so trailing blanks never affect their
 * lengths.
 */
#include "door/screen/text_utils.h"

namespace paxly {

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string StripChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch != c) out += ch;
  }
  return out;
}

std::string ReplaceFirst(std::string_view text, std::string_view search,
                         std::string_view replacement) {
  std::string out(text);
  // An empty search text would be found at position 0 and put the replacement in front.
  if (search.empty()) return out;
  std::size_t at = out.find(search);
  if (at != std::string::npos) out.replace(at, search.size(), replacement);
  return out;
}

std::string TwoDigits(long n) {
  std::string s = std::to_string(n);
  // Only the length decides: 123 stays as it is, and so does -5, which already has two characters.
  return s.size() == 1 ? "0" + s : s;
}

std::string CenterPad(std::string_view text) {
  std::string trimmed = TrimRight(text);
  // Computed signed, because a text over 79 characters gives a negative value, which then means no
  // padding.
  long pad = (79 - static_cast<long>(trimmed.size())) / 2;
  return std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + trimmed;
}

std::string FormatCardNumber(std::string_view text) {
  // Only dashes and blanks are removed; other characters stay and count towards the length.
  std::string digits = StripChar(StripChar(TrimRight(text), '-'), ' ');
  if (digits.size() == 16) {
    return digits.substr(0, 4) + ' ' + digits.substr(4, 4) + ' ' + digits.substr(8, 4) + ' ' +
           digits.substr(12, 4);
  }
  if (digits.size() == 13) {
    return digits.substr(0, 4) + ' ' + digits.substr(4, 3) + ' ' + digits.substr(7, 3) + ' ' +
           digits.substr(10, 3);
  }
  return digits;
}

}  // namespace paxly
