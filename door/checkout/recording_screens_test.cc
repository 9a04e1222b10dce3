/*
 * Checks how question digits are gathered across basket lines holding repeats, blanks and a
 * control character.
 */
#include "door/checkout/recording_screens.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(ExtraQuestionIdsOf, EachDigitOnceInTheOrderFirstMet) {
  OrderBasket basket;
  basket.LineCount = 3;
  basket.Line(1).ExtraQuestions = "3 1 3";
  basket.Line(2).ExtraQuestions = "";
  basket.Line(3).ExtraQuestions = "1 0 \x1b" "A9";
  EXPECT_EQ(ExtraQuestionIdsOf(basket), "3109");
  basket.Line(3).ExtraQuestions = "0123456789";
  EXPECT_EQ(ExtraQuestionIdsOf(basket), "3102456789");
}

}  // namespace
}  // namespace paxly
