#pragma once
// The tests a typed card number goes through, in order: the sysop's list of banned numbers,
// the check digit and the kind it names, the kinds the store accepts, the length of each
// kind. Pure: the card entry screen does the reading and the telling.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "common/card_setup.h"

namespace paxly {

// The one-character type code of a card number.
inline constexpr char kAmexCode = '3';
inline constexpr char kVisaCode = '4';
inline constexpr char kMastercardCode = '5';
inline constexpr char kDiscoverCode = '6';
inline constexpr char kJcbCode = '7';
inline constexpr char kDinersCode = '8';
inline constexpr char kBannedCode = '9';
inline constexpr char kNoCardCode = 0;

// The check digit is computed over at most this many digits of the first 20 characters.
inline constexpr std::size_t kCheckedDigits = 16;
inline constexpr std::size_t kCardNumberScan = 20;
// A cleaned number must be longer than this before its type is looked at.
inline constexpr std::size_t kShortestCardNumber = 12;

// The digits of `typed`, in order; everything else dropped.
std::string DigitsOf(std::string_view typed);

// `typed` without its spaces and dashes.
std::string CleanCardNumber(std::string_view typed);

// The check digit (Luhn) and the kind: the first digit as a character, "35" read as JCB, and
// a "3" of exactly 14 digits beginning "30", "36" or "38" as Diners Club; 0 when the check
// digit is wrong.
char CardTypeFromNumber(std::string_view number);

// Whether the cleaned number has the length its kind needs (and Discover's "6011").
bool CardLengthFits(char type_code, std::string_view cleaned);

// The kind the store accepts, or 0.
char AcceptedCode(char type_code, const AcceptedPayments& accepted);

std::optional<CardKind> KindOfCode(char type_code);
// "AMEX", "Visa", "Mastercard", "Discover", "JCB", "Diners Club".
std::string_view CardTypeNameOf(CardKind kind);

// Whether a line of `list` (BADNUM.LST) equals `digits` whole and exactly.
bool IsBannedNumber(std::istream& list, std::string_view digits);

// What a whole run of the number tests makes of one typed number: the accepted kind, or 0.
// `banned` is the outcome of the BADNUM.LST test.
char JudgeCardNumber(std::string_view typed, bool banned, const AcceptedPayments& accepted);

// What FAILED.LOG keeps of a refused number: never the number itself, only "..." and its
// last four digits, behind a "*" when the number is on the banned list.
std::string FailedCardText(std::string_view typed, bool banned);

// The cardholder-name test: a name that is part of the run of card brand names is refused
// (a caller typing the card's brand where his name belongs). An empty name is not refused.
bool IsCardBrandName(std::string_view name);

}  // namespace paxly
