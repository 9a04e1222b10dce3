/*
 * Runs two interactive screens that complete a payment record. One gathers the distinct question
 * digits of the basket and stores each typed answer at its digit's position; the other fills a
 * shipping address from the payer's data and lets the caller edit it line by line until Q. Both
 * write into the PaymentInfo they are given and return early when the basket asks for nothing.
 * CheckoutRecordingScreens hands the pair to the recorder as plain functions.
 */
#include "door/checkout/recording_screens.h"

#include "door/checkout/entry_fields.h"
#include "door/screen/text_utils.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// The letter follows the position on screen, not the question's digit, so the first question asked
// is J whatever its number. Ten letters are enough because the ids are distinct digits.
constexpr std::string_view kQuestionKeys = "JKLMNOPQRS";
constexpr int kShipValueColumn = 40;

// The member pointer ties a label to the field it shows, so drawing and editing reach the same
// PaymentInfo member through one table row.
struct ShipLine {
  std::string_view label;
  std::string_view prompt;
  CharSet allowed;
  int width;
  int min_length;
  std::string PaymentInfo::*field;
};

const ShipLine* ShipLines() {
  // The order is part of the screen: entry i is drawn at row 10 + i and chosen with the key '1' +
  // i, so moving an entry changes both.
  static const ShipLine lines[6] = {
      {" Name to ship item(s) to.......:", "PERSONS name to ship items to!)",
       CharSet::Of(" .") | CharSet::Range('A', 'z'), 30, 4, &PaymentInfo::ShipName},
      {" Shipping Address 1............:", "Street address to ship to", FreeChars(), 30, 4,
       &PaymentInfo::ShipAddress1},
      {" Shipping Address 2............:", "RFD# or BOX or Apartment Number to ship to",
       FreeChars(), 30, 4, &PaymentInfo::ShipAddress2},
      {" Shipping City.................:", "CITY to ship to", FreeChars(), 20, 4,
       &PaymentInfo::ShipCity},
      {" Shipping State................:", "STATE to ship to", FreeChars(), 10, 2,
       &PaymentInfo::ShipState},
      {" Shipping Zip Code.............:", "ZIP or Postal Code to ship to", FreeChars(), 10, 2,
       &PaymentInfo::ShipZip},
  };
  return lines;
}

}  // namespace

std::string ExtraQuestionIdsOf(const OrderBasket& basket) {
  std::string ids;
  // Basket lines count from 1, and the second bound stops the walk at kMaxBasketLines even when
  // LineCount is larger.
  for (int n = 1; n <= basket.LineCount && n <= kMaxBasketLines; ++n) {
    for (char c : basket.Line(n).ExtraQuestions) {
      if (c < '0' || c > '9') continue;
      if (ids.find(c) == std::string::npos) ids += c;
    }
  }
  return ids;
}

void AskExtraQuestions(Store& store, PaymentInfo& payment) {
  // Stored before the early return, so a basket without questions also clears ids left from an
  // earlier run.
  payment.ExtraQuestionIds = ExtraQuestionIdsOf(store.basket);
  if (payment.ExtraQuestionIds.empty()) return;
  Screen& s = store.screen;
  store.Log("Presented Extra Questions");
  store.io.SetColor(15, 0);
  s.ClearSpan(1, 1, 80);
  s.DrawBox(2, 78, 2, 7, 15, 1, kBoxDoubleTop, "", false);
  TextAt(store, 4, 3, "The following question(s) are being asked to help us complete your order.");
  TextAt(store, 4, 4, "Please take your time and try to answer them as as correctly as possible.");
  TextAt(store, 4, 5, "We appreciate your order, and want to make certain that it gets processed");
  TextAt(store, 4, 6, "quickly and correctly.            Thank you for you order!");
  store.io.SetColor(15, 0);
  const SystemConfig& system = store.records.system;
  for (std::size_t n = 0; n < payment.ExtraQuestionIds.size() && n < kQuestionKeys.size(); ++n) {
    // Two indexes are in play: n is the position and d the question's number. With ids "31", n = 0
    // gives d = 3, so question 3 appears at row 11 and its answer goes to slot 0, matching
    // ExtraQuestionIds[0].
    const auto d = static_cast<std::size_t>(payment.ExtraQuestionIds[n] - '0');
    s.FlashHint(BlankedControls(system.QuestionHelp[d]));
    const int row = static_cast<int>(n) + 11;
    s.FieldLabel(row, 1, kQuestionKeys[n], BlankedControls(system.ExtraQuestion[d]));
    payment.ExtraAnswers[n] = s.InputField(FreeChars(), 30, 1, 11, 0);
    MarkLineDone(store, row);
  }
}

void ConfirmShippingAddress(Store& store, PaymentInfo& payment) {
  bool ships = false;
  for (int n = 1; n <= store.basket.LineCount && n <= kMaxBasketLines; ++n) {
    ships = ships || store.basket.Line(n).VerifyShipping;
  }
  // One flagged line is enough to ask. Without any, only ShipToPresent is reset and the other
  // shipping fields keep their contents, so readers must test that flag first.
  if (!ships) {
    payment.ShipToPresent = false;
    return;
  }
  Screen& s = store.screen;
  s.ClearRows(22, 2);
  payment.ShipToPresent = true;
  // The defaults are cut to the widths in ShipLines, so each fits the field it may be edited in.
  // They are set anew on every run, which overwrites earlier edits.
  payment.ShipName = PadCut(BlankedControls(store.io.Caller().UserName), 30);
  payment.ShipAddress1 = payment.PayerStreet.substr(0, 30);
  payment.ShipAddress2.clear();
  payment.ShipCity = TrimRight(payment.PayerCity).substr(0, 20);
  payment.ShipState = payment.PayerState.substr(0, 10);
  payment.ShipZip = payment.PayerZip.substr(0, 10);
  store.Log("Confirmed Shipping Address");

  s.ClearSpan(1, 1, 80);
  s.DrawBox(2, 78, 2, 7, 15, 1, kBoxDoubleTop, "", false);
  TextAt(store, 4, 3, "  One or more of the item(s)  that you purchased will require shipment.");
  TextAt(store, 4, 4, "  Sometimes the shipping address is different than the billing address.");
  TextAt(store, 4, 5, "  Please take a moment to confirm the shipping information shown below. ");
  TextAt(store, 4, 6, "  Please be certain to provide your COMPLETE shipping address.   ");
  const ShipLine* lines = ShipLines();
  for (int i = 0; i < 6; ++i) {
    s.MenuOption(4, 10 + i, static_cast<char>('1' + i), lines[i].label, 11, false, 14, 0);
    ColoredAt(store, kShipValueColumn, 10 + i, 15, 0, payment.*lines[i].field);
  }
  s.MenuOption(4, 17, 'Q', " The shipping information is correct!", 10, false, 14, 0);
  for (;;) {
    // Shown again on each pass, because editing a line puts that line's prompt in its place.
    s.FlashHint("Press Q if the above information is correct or [1 - 6] to change it!");
    ColoredAt(store, 4, 19, 15, 0, "Pick One --=>");
    const char key =
        static_cast<char>(s.PickKey(CharSet::Of("123456Q"), false, true, 17, 19, 14, 0));
    store.io.SetColor(15, 0);
    if (key == 'Q') return;
    // This relies on PickKey returning a key from the given set: '3' gives index 2 and row 12,
    // while a key outside it would index past the six entries.
    const ShipLine& line = lines[key - '1'];
    const int row = 10 + (key - '1');
    s.ClearSpan(kShipValueColumn, row, 31);
    s.FlashHint(line.prompt);
    store.io.MoveCursor(kShipValueColumn, row);
    payment.*line.field = s.InputField(line.allowed, line.width, line.min_length, 11, 0);
    store.io.SetColor(15, 0);
  }
}

RecordingScreens CheckoutRecordingScreens() {
  return RecordingScreens{AskExtraQuestions, ConfirmShippingAddress};
}

}  // namespace paxly
