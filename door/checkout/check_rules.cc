/*
 * Judges the numbers typed from a check by tests on text alone, keeping no state. Account and
 * check numbers are compared with the zeros cut from both ends, and the position lookup repeats
 * that comparison first, so its arithmetic can assume a match. Digit arithmetic relies on
 * AllDigits having passed beforehand.
 */
#include "door/checkout/check_rules.h"

namespace paxly {
namespace {

std::string_view StripZeros(std::string_view text) {
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of('0');
  return text.substr(first, last - first + 1);
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Takes digits only; an empty text gives 0, which is how IsValidSsn comes to refuse one.
int NumberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

bool IsValidRoutingNumber(std::string_view text) {
  if (text.size() != 9 || !AllDigits(text)) return false;
  static constexpr int kWeights[9] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
  int sum = 0;
  // 011000015 gives 7 + 1 + 7 + 5 = 20 and passes.
  for (std::size_t i = 0; i < 9; ++i) sum += kWeights[i] * (text[i] - '0');
  return sum % 10 == 0 && sum != 0 && !text.starts_with("00") && text[0] <= '3';
}

bool AccountContainsCheckNumber(std::string_view account, std::string_view check) {
  const std::string_view a = StripZeros(account);
  const std::string_view c = StripZeros(check);
  return !c.empty() && (a.starts_with(c) || a.ends_with(c));
}

std::optional<std::size_t> CheckNumberPosition(std::string_view account,
                                               std::string_view check) {
  if (!AccountContainsCheckNumber(account, check)) return std::nullopt;
  const std::string_view c = StripZeros(check);
  const std::size_t first = account.find_first_not_of('0');
  const std::string_view a = StripZeros(account);
  if (a.starts_with(c)) return first;
  // Match at the end: 55512340 with 1234 gives 0 + 7 - 4 = 3.
  return first + a.size() - c.size();
}

bool IsValidSsn(std::string_view text) {
  if (!AllDigits(text)) return false;
  const std::string_view area = text.substr(0, 3);
  // substr throws when it starts past the end, so a short text gets empty parts, which pass below.
  const std::string_view group = text.size() > 3 ? text.substr(3, 2) : std::string_view{};
  const std::string_view serial = text.size() > 5 ? text.substr(5, 4) : std::string_view{};
  const int a = NumberOf(area);
  if (a == 0 || (a >= 627 && a <= 699) || a >= 729) return false;
  return group != "00" && serial != "0000";
}

}  // namespace paxly
