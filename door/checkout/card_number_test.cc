/*
 * Checks the card number rules as pure functions, with no screen or store behind them. The tables
 * first test CardTypeFromNumber alone, then JudgeCardNumber, which adds the length and the store's
 * accepted kinds; the same number can pass the first and fail the second. The remaining tests
 * cover names, the banned list, the log text and the brand-name test. Numbers meant to fail on
 * length have a correct check digit, so that the length rule is what refuses them.
 */
#include "door/checkout/card_number.h"

#include <gtest/gtest.h>

#include <sstream>

namespace paxly {
namespace {

// Every flag is on, so a refusal in a test using this cannot come from the store's settings.
AcceptedPayments All() { return {true, true, true, true, true, true, true}; }

struct TypeCase {
  const char* number;
  char code;
};

// Codes are compared before any length or acceptance rule. That is why a JCB number of 15 digits
// and a number starting with 1 still give a code here. The lone "5" fails because there is nothing
// to sum, so the expected check digit is 0.
TEST(CardTypeFromNumber, CheckDigitAndKind) {
  const TypeCase cases[] = {
      {"4111111111111111", '4'},  // Visa, 16
      {"4222222222222", '4'},     // Visa, 13
      {"5555555555554444", '5'},  // Mastercard
      {"378282246310005", '3'},   // American Express
      {"6011111111111117", '6'},  // Discover
      {"30569309025904", '8'},    // Diners Club, 30..
      {"38520000023237", '8'},    // Diners Club, 38..
      {"36111111111111", '8'},    // Diners Club, 36..
      {"361111111111116", '3'},   // 36 with 15 digits reads as American Express
      {"3530111333300000", '7'},  // JCB
      {"351111111111118", '7'},   // 35 is JCB whatever the length
      {"7111111111111114", '7'},  // a 7 names JCB too
      {"81111111111115", '8'},
      {"1111111111111117", '1'},  // passes the check, names no kind
      {"4111 1111-1111 1111", '4'},
      {"4111111111111112", kNoCardCode},  // wrong check digit
      {"5555555555554445", kNoCardCode},
      {"378282246310006", kNoCardCode},
      {"0", '0'},  // a lone digit must be its own check digit 0
      {"5", kNoCardCode},
      {"", kNoCardCode},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(CardTypeFromNumber(c.number), c.code) << c.number;
  }
}

TEST(CardTypeFromNumber, ChecksOnlyTheFirstSixteenDigitsOfTheFirstTwentyCharacters) {
  // The digits after the sixteenth do not enter the check.
  EXPECT_EQ(CardTypeFromNumber("411111111111111199"), '4');
  // Nor do those after the twentieth character: the last "1" here would complete the number.
  EXPECT_EQ(CardTypeFromNumber("4111-1111-1111-111--1"), kNoCardCode);
  // Exactly twenty characters, so the sixteenth digit is still inside the scan and completes the
  // number.
  EXPECT_EQ(CardTypeFromNumber("4111-1111-1111-111-1"), '4');
}

struct JudgeCase {
  const char* typed;
  char code;
};

// "361111111111116" passes although it starts like a Diners Club number: with 15 digits it is
// coded '3', and 15 is the right length for that code. "6511111111111112" has a good check digit
// and 16 digits, so only the missing "6011" refuses it.
TEST(JudgeCardNumber, LengthRulesOfEveryKindWithEveryKindAccepted) {
  const JudgeCase cases[] = {
      {"4111111111111111", '4'},
      {"4111-1111-1111-1111", '4'},
      {"4111 1111 1111 1111", '4'},
      {"4222222222222", '4'},
      {"411111111111116", kNoCardCode},  // Visa of 15 digits
      {"5555555555554444", '5'},
      {"511111111111115", kNoCardCode},  // Mastercard of 15
      {"378282246310005", '3'},
      {"361111111111116", '3'},
      {"6011111111111117", '6'},
      {"6511111111111112", kNoCardCode},  // Discover must begin 6011
      {"601111111111116", kNoCardCode},   // and have 16 digits
      {"3530111333300000", '7'},
      {"351111111111118", kNoCardCode},  // JCB of 15
      {"36111111111111", '8'},
      {"2111111111111115", kNoCardCode},
      {"9111111111111110", kNoCardCode},
      {"1111111111111117", kNoCardCode},
      {"411111111117", kNoCardCode},  // twelve characters are never looked at
      {"4111111111111112", kNoCardCode},
  };
  for (const JudgeCase& c : cases) {
    EXPECT_EQ(JudgeCardNumber(c.typed, false, All()), c.code) << c.typed;
  }
}

TEST(JudgeCardNumber, OnlyTheKindsTheStoreAccepts) {
  AcceptedPayments visa_only;
  visa_only.Visa = true;
  EXPECT_EQ(JudgeCardNumber("4111111111111111", false, visa_only), '4');
  EXPECT_EQ(JudgeCardNumber("5555555555554444", false, visa_only), kNoCardCode);
  // With no kind accepted even a correct number gets no code.
  EXPECT_EQ(JudgeCardNumber("4111111111111111", false, AcceptedPayments{}), kNoCardCode);
  // The banned flag wins over a number that passes every other test.
  EXPECT_EQ(JudgeCardNumber("4111111111111111", true, All()), kNoCardCode);
}

TEST(CardTypeNames, EveryKind) {
  const std::pair<char, const char*> names[] = {{'3', "AMEX"},     {'4', "Visa"},
                                                {'5', "Mastercard"}, {'6', "Discover"},
                                                {'7', "JCB"},      {'8', "Diners Club"}};
  for (const auto& [code, name] : names) {
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(KindOfCode(code)) << code;
    EXPECT_EQ(CardTypeNameOf(*KindOfCode(code)), name);
  }
  // '9' has a constant of its own, kBannedCode, but no card kind belongs to it.
  EXPECT_FALSE(KindOfCode('9'));
  EXPECT_FALSE(KindOfCode(kNoCardCode));
}

TEST(IsBannedNumber, WholeLinesOnly) {
  std::istringstream list("5555555555554444\r\n4111111111111111\n 4222222222222\n");
  EXPECT_TRUE(IsBannedNumber(list, "4111111111111111"));
  // A search uses up the stream as far as it reads, so each one gets a fresh copy of the list.
  std::istringstream again("5555555555554444\r\n4111111111111111\n 4222222222222\n");
  // The listed line starts with a space and the comparison is exact, so the number is not found.
  EXPECT_FALSE(IsBannedNumber(again, "4222222222222"));
  std::istringstream partial("411111111111111\n");
  // A listed number one digit shorter must not match as a prefix.
  EXPECT_FALSE(IsBannedNumber(partial, "4111111111111111"));
  std::istringstream empty("");
  EXPECT_FALSE(IsBannedNumber(empty, "4111111111111111"));
}

TEST(FailedCardText, KeepsOnlyTheLastFourDigits) {
  EXPECT_EQ(FailedCardText("4111 1111 1111 1234", false), "...1234");
  EXPECT_EQ(FailedCardText("4111-1111-1111-1234", true), "*...1234");
  EXPECT_EQ(FailedCardText("12", false), "...12");
  // Without digits only the dots remain.
  EXPECT_EQ(FailedCardText("  ", false), "...");
  // Twenty digits still give just eight characters: the star, three dots and four digits. The
  // bound leaves room above that.
  EXPECT_LE(FailedCardText("99999999999999999999", true).size(), 22u);
}

TEST(IsCardBrandName, PartsOfTheBrandRun) {
  for (const char* name : {"visa", "Visa  ", "Master Card", "AMERICAN EXPRESS", "Optima", "jcb",
                           "card", "ISAD"}) {
    EXPECT_TRUE(IsCardBrandName(name)) << name;
  }
  // "Visa Discover" is not refused because of its space: the run holds the two names joined. The
  // blank names are trimmed to nothing and let through.
  for (const char* name : {"John Smith", "Visa Discover", "", "   "}) {
    EXPECT_FALSE(IsCardBrandName(name)) << name;
  }
}

}  // namespace
}  // namespace paxly
