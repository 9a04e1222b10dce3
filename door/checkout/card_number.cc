/*
 * Decides which kind of card a typed number names and whether the store takes it. JudgeCardNumber
 * runs the whole chain on the cleaned text: banned flag, check digit and kind, accepted kinds,
 * then length. A one-character code passes from step to step, and 0 at any step makes the final
 * answer 0. The other functions turn that code into a kind and a name, search the banned list, and
 * build the log text.
 */
#include "door/checkout/card_number.h"

#include <algorithm>

#include "door/screen/text_lines.h"
#include "door/screen/text_utils.h"

namespace paxly {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Joined without separators, so the search in IsCardBrandName also matches text running across two
// brands, such as "ISAD".
constexpr std::string_view kBrandNames =
    "VISADISCOVERAMEXAMERICAN EXPRESSMASTERCARDMASTER CARDOPTIMAJCB";

// Enough digits that a refused number cannot be told from its log line, few enough that the
// caller's bank and the sysop can still match it to a statement.
constexpr std::size_t kLoggedDigits = 4;

}  // namespace

std::string DigitsOf(std::string_view typed) {
  std::string digits;
  for (char c : typed) {
    if (IsDigit(c)) digits += c;
  }
  return digits;
}

std::string CleanCardNumber(std::string_view typed) {
  std::string cleaned;
  for (char c : typed) {
    if (c != ' ' && c != '-') cleaned += c;
  }
  return cleaned;
}

char CardTypeFromNumber(std::string_view number) {
  // The cut to twenty characters comes before the digits are picked out, so spaces and dashes use
  // up part of it when the caller passes uncleaned text.
  std::string digits = DigitsOf(number.substr(0, kCardNumberScan));
  if (digits.size() > kCheckedDigits) digits.resize(kCheckedDigits);
  const std::size_t n = digits.size();
  int sum = 0;
  // Position n is the check digit; the digits at odd distance from it are doubled.
  for (std::size_t pos = n; pos-- > 1;) {
    int d = digits[pos - 1] - '0';
    if ((n - pos) % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  const int check = n == 0 ? 0 : digits[n - 1] - '0';
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
  if (check != (10 - sum % 10) % 10) return kNoCardCode;
  // An empty number passes the check above with 0 against 0, and has to stop here before digits[0]
  // is read.
  if (n == 0) return kNoCardCode;
  const std::string_view first_two = std::string_view(digits).substr(0, 2);
  // Must come before the plain first digit, or these numbers would be returned as '3', the
  // American Express code.
  if (first_two == "35") return kJcbCode;
  if (digits[0] == '3' && n == 14 &&
      (first_two == "30" || first_two == "36" || first_two == "38")) {
    return kDinersCode;
  }
  // The first digit serves as the code, whether or not a kind exists for it: '1' is returned as
  // such and dropped later by AcceptedCode.
  return digits[0];
}

bool CardLengthFits(char type_code, std::string_view cleaned) {
  const std::size_t n = cleaned.size();
  switch (type_code) {
    case kAmexCode: return n == 15;
    case kVisaCode: return n == 16 || n == 13;
    case kMastercardCode:
    case kJcbCode: return n == 16;
    // Other numbers beginning with 6 get the same type code, so the prefix is tested here.
    case kDiscoverCode: return n == 16 && cleaned.starts_with("6011");
    case kDinersCode: return n == 14;
    default: return false;
  }
}

char AcceptedCode(char type_code, const AcceptedPayments& accepted) {
  switch (type_code) {
    case kAmexCode: return accepted.Amex ? type_code : kNoCardCode;
    case kVisaCode: return accepted.Visa ? type_code : kNoCardCode;
    case kMastercardCode: return accepted.Mastercard ? type_code : kNoCardCode;
    case kDiscoverCode: return accepted.Discover ? type_code : kNoCardCode;
    case kJcbCode: return accepted.Jcb ? type_code : kNoCardCode;
    case kDinersCode: return accepted.Diners ? type_code : kNoCardCode;
    default: return kNoCardCode;
  }
}

std::optional<CardKind> KindOfCode(char type_code) {
  switch (type_code) {
    case kAmexCode: return CardKind::kAmex;
    case kVisaCode: return CardKind::kVisa;
    case kMastercardCode: return CardKind::kMastercard;
    case kDiscoverCode: return CardKind::kDiscover;
    case kJcbCode: return CardKind::kJcb;
    case kDinersCode: return CardKind::kDiners;
    default: return std::nullopt;
  }
}

std::string_view CardTypeNameOf(CardKind kind) {
  switch (kind) {
    case CardKind::kAmex: return "AMEX";
    case CardKind::kVisa: return "Visa";
    case CardKind::kMastercard: return "Mastercard";
    case CardKind::kDiscover: return "Discover";
    case CardKind::kJcb: return "JCB";
    case CardKind::kDiners: return "Diners Club";
  }
  return "";
}

bool IsBannedNumber(std::istream& list, std::string_view digits) {
  TextLineReader reader(list);
  std::string line;
  while (reader.Next(line)) {
    if (line == digits) return true;
  }
  return false;
}

char JudgeCardNumber(std::string_view typed, bool banned, const AcceptedPayments& accepted) {
  if (banned) return kNoCardCode;
  const std::string cleaned = CleanCardNumber(typed);
  char code = kNoCardCode;
  // Twelve characters or fewer leave the code at 0; thirteen is the shortest length any kind
  // allows.
  if (cleaned.size() > kShortestCardNumber) code = CardTypeFromNumber(cleaned);
  code = AcceptedCode(code, accepted);
  // Uses the full cleaned text, not the sixteen digits checked above, so a valid number with two
  // more digits typed behind it is refused here.
  if (!CardLengthFits(code, cleaned)) return kNoCardCode;
  return code;
}

std::string FailedCardText(std::string_view typed, bool banned) {
  const std::string digits = DigitsOf(typed);
  // With fewer than four digits all of them are kept; the limit stops the subtraction from
  // wrapping below zero.
  const std::size_t keep = std::min(digits.size(), kLoggedDigits);
  return std::string(banned ? "*..." : "...") + digits.substr(digits.size() - keep);
}

bool IsCardBrandName(std::string_view name) {
  const std::string wanted = UpperCase(TrimRight(name));
  // An empty string is found in any text, so without this line a blank name would count as a
  // brand.
  if (wanted.empty()) return false;
  return kBrandNames.find(wanted) != std::string_view::npos;
}

}  // namespace paxly
