#pragma once
// The tests of a check's numbers: the US routing number's check digit, the account number
// that holds the check number, the social security number's issuing rules. Pure.

#include <optional>
#include <string>
#include <string_view>

namespace paxly {

// The ABA check: with d1..d9 the digits, 3 d1 + 7 d2 + d3 + 3 d4 + 7 d5 + d6 + 3 d7 + 7 d8
// + d9 is a non-zero multiple of 10, the number does not begin "00" and d1 is at most 3.
// Anything but nine digits is invalid.
bool IsValidRoutingNumber(std::string_view text);

// With leading and trailing zeros stripped from both: the check number is not empty and the
// account number begins or ends with it. Holding it only in the middle is fine.
bool AccountContainsCheckNumber(std::string_view account, std::string_view check);

// Where the stripped check number stands in `account` as stored (0-based), for marking it on
// the screen; nothing when AccountContainsCheckNumber is false.
std::optional<std::size_t> CheckNumberPosition(std::string_view account, std::string_view check);

// Invalid when the area (the first three digits) is 000, 627..699 or 729..999, the group
// (digits 4 and 5) is "00" or the serial (digits 6 to 9) is "0000"; a shorter text is judged
// by the parts it has.
bool IsValidSsn(std::string_view text);

}  // namespace paxly
