/*
 * Draws the full-screen notices shown around a card or check payment and the frame the entry
 * screens start from. The card notice, the check notice and the check completion notice fill the
 * upper rows, then hand over to ShowProcessorBlock, which draws its box below them, waits for a
 * key and clears the screen. Seller names and addresses come from the card setup in the store's
 * records or from a built-in block, chosen by payment processor. Nothing is returned, and the
 * payment is only read. The current colour of store.io is shared state, so the order of SetColor,
 * DrawBox and TextAt calls decides how a text looks.
 */
#include "door/checkout/notices.h"

#include <array>
#include <string>

#include "door/payment/dragon_seller.h"
#include "door/screen/text_utils.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// One byte per screen column, so a string of n of these is a rule n columns wide.
constexpr char kHorizontal = '\xC4';

// First line of the same block ShowProcessorBlock prints, so the name in the notice and the one in
// the box cannot differ.
constexpr std::string_view kDragonSeller = kDragonSellerBlock[0];

// Applied to the names and addresses taken from the setup; the fixed texts in this code are
// written without it.
std::string Showable(std::string_view text) { return BlankedControls(std::string(text)); }

std::array<std::string, 4> AddressLines(const ProcessorAddress& a) {
  return {Showable(a.Name), Showable(a.Street), Showable(a.CityStateZip), Showable(a.Phones)};
}

// `paid_by_card` matters only for kCustom, which keeps separate card and check addresses; ATS has
// one merchant for both. Any other processor gives an empty name.
std::string SellerName(const CardSetup& card, PaymentProcessor processor, bool paid_by_card) {
  switch (processor) {
    case PaymentProcessor::kDragon: return std::string(kDragonSeller);
    case PaymentProcessor::kCustom:
      return Showable(paid_by_card ? card.CustomCardProcessor.Name
                                   : card.CustomCheckProcessor.Name);
    case PaymentProcessor::kAts: return Showable(card.AtsMerchant.Name);
    default: return "";
  }
}

// The six lines fill rows 4 to 9, inside a box whose borders are on rows 3 and 10. The seller is
// written afterwards on row 7, the row of the fourth line, so `seller_column` must lie past the
// end of that line's text.
void ImportantNotice(Store& store, const std::array<std::string_view, 6>& lines,
                     int seller_column, const std::string& seller) {
  Screen& s = store.screen;
  s.Backdrop();
  store.io.SetColor(15, 4);
  TextAt(store, 1, 1, "* IMPORTANT NOTICE ** IMPORTANT NOTICE ** IMPORTANT NOTICE ** IMPORTANT NOTICE *");
  s.DrawBox(3, 78, 3, 10, 15, 1, kBoxDoubleTop, "", true);
  for (int i = 0; i < 6; ++i) TextAt(store, 5, 4 + i, lines[static_cast<std::size_t>(i)]);
  // Set after the six lines so that only the seller's name gets this colour.
  store.io.SetColor(14, 1);
  TextAt(store, seller_column, 7, seller);
}

}  // namespace

// `width` must not be negative: the cast would turn it into a huge size and the string constructor
// would throw.
void RuleAt(Store& store, int column, int row, int width) {
  TextAt(store, column, row, std::string(static_cast<std::size_t>(width), kHorizontal));
}

// Leaves colour 15 on 0 in force, so what the caller draws next does not take on the title line's
// blue background.
void EntryScreenFrame(Store& store) {
  store.io.SetColor(15, 0);
  store.io.ClearScreen();
  store.screen.HelpBar();
  store.io.SetColor(15, 1);
  TextAt(store, 1, 1,
         " Take your time and be accurate.  Use the HELP BOX at the bottom of the screen. ");
  store.io.SetColor(15, 0);
}

// Reads both payment.Processor and payment.PaidByCard, so they must be set before the call. An
// unlisted processor still gets the box, the key prompt and the cleared screen, but no lines.
void ShowProcessorBlock(Store& store, const PaymentInfo& payment) {
  Screen& s = store.screen;
  s.DrawBox(19, 61, 13, 18, 14, 1, kBoxDoubleTop, "", true);
  const CardSetup& card = store.records.card;
  switch (payment.Processor) {
    case PaymentProcessor::kDragon:
      // The built-in lines start at fixed column 27; setup addresses vary in length and are
      // centred instead.
      for (int i = 0; i < 4; ++i) TextAt(store, 27, 14 + i, kDragonSellerBlock[static_cast<std::size_t>(i)]);
      break;
    case PaymentProcessor::kCustom:
    case PaymentProcessor::kAts: {
      // ATS is tested first, so PaidByCard decides only between the two custom addresses.
      const ProcessorAddress& a = payment.Processor == PaymentProcessor::kAts
                                      ? card.AtsMerchant
                                      : payment.PaidByCard ? card.CustomCardProcessor
                                                           : card.CustomCheckProcessor;
      const std::array<std::string, 4> lines = AddressLines(a);
      for (int i = 0; i < 4; ++i) s.ShowCentered(14 + i, lines[static_cast<std::size_t>(i)]);
      break;
    }
    default:
      break;
  }
  // The wait must come before the clear, since the notice drawn above the box is still on screen
  // and would vanish unread.
  s.PressAnyKey();
  store.io.SetColor(15, 0);
  store.io.ClearScreen();
}

// "as being purchased from: " is 25 characters from column 5, so it ends at column 29 and the
// seller at 31 follows after one more blank. The name is looked up as a card payment, while the
// block goes by payment.PaidByCard; with kCustom that flag must be true for both to show the same
// seller.
void CardNotice(Store& store, const PaymentInfo& payment) {
  ImportantNotice(store,
                  {"You have just made a purchase here on our system using your credit card.",
                   "That purchase has been made from the  COMPANY or PERSON(S) listed below.",
                   "When you get your charge statement, the purchase you made here will show",
                   "as being purchased from: ",
                   "Should you have ANY questions about your billing, please contact them at",
                   "the phone number or address listed below.   Thank you for your purchase."},
                  31, SellerName(store.records.card, payment.Processor, true));
  ShowProcessorBlock(store, payment);
}

// The seller's name follows the setup's CheckProcessor, but the block below follows `payment`. The
// caller must therefore have put the check processor into payment.Processor, with PaidByCard
// false, for the two to agree. The seller starts at column 30, right after the introducing text.
void CheckNotice(Store& store, const PaymentInfo& payment) {
  ImportantNotice(store,
                  {"You're about to make a purchase on this BBS using your CHECKING account.",
                   "That purchase will be made from the  COMPANY or PERSON(S)  listed below.",
                   "When you get your monthly statement the purchase you made here will show",
                   "as being purchased from: ",
                   "Should you have ANY questions about your billing, please contact them at",
                   "the voice number or address listed below.   Thank you for your purchase."},
                  30, SellerName(store.records.card, store.records.card.CheckProcessor, false));
  ShowProcessorBlock(store, payment);
}

// The wording is chosen by the setup's CheckProcessor, the address block by payment.Processor. The
// box ends on row 11 and the block starts on row 13, so both are visible until the key is pressed.
void CheckCompletionNotice(Store& store, const PaymentInfo& payment) {
  Screen& s = store.screen;
  s.Backdrop();
  s.DrawBox(3, 78, 1, 11, 15, 1, kBoxDoubleTop, "", true);
  // 72 columns from column 5 end at column 76, inside the box border at 78; a longer text line
  // would run towards that border.
  const std::string rule(72, kHorizontal);
  // The strings start out empty and stay so for a processor without a wording, which the loop
  // below relies on.
  std::array<std::string, 9> lines;
  switch (store.records.card.CheckProcessor) {
    case PaymentProcessor::kDragon:
      lines = {"Your transaction is now complete.   If you paid by check then you do not",
               "need to mail it in.  All items are processed by American Banking Systems",
               "and will appear on your next months bank statement.  Thank you for using",
               "BBS DOLLARS DIRECT (TM) by American Banking Systems.   Brought to you by",
               "the Business / Person(s) below, who are your retailer for this purchase.",
               "Please DO NOT use this check number for another transaction.  You should",
               "fill out your check, mark it CHECK ONLINE, and file it away!            ",
               rule,
               "BBS DOLLARS DIRECT (TM): American Banking Systems, through your sysop."};
      break;
    case PaymentProcessor::kCustom:
      lines = {"Your transaction is now complete.  You have paid for this purchase using",
               "a check.   You do NOT need to mail this check in.  This transaction will",
               "appear on your next months checking account statement.  Thanks for using",
               "Paxly to make your purchase from this system. All items were sold by",
               "the Business / Person(s) below, who are your retailer for this purchase.",
               "Please DO NOT use this check number for another transaction.  We suggest",
               "that you fill out your check and mark it CHECK ONLINE, then file it with",
               "your cancelled checks.                                                  ",
               "                                            Thank you for your purchase!"};
      break;
    case PaymentProcessor::kAts:
      lines = {"This transaction processed by:  \"AUTOMATED TRANSACTION SERVICES, INC.\" ",
               "It will appear on your next months banking statement.   Thanks for using",
               "ONLINE ELECTRONIC BANKING (TM), brought to you by \"PAXLY\" and by the",
               "the Business / Person(s) below, who are your retailer for this purchase.",
               "Please DO NOT use this check number for another transaction.  You should",
               "fill out your check, mark it CHECK ONLINE, and file it away!            ",
               rule,
               "ONLINE ELECTRONIC BANKING (TM) by:  Automated Transaction Services, Inc.",
               "Sysops: ask Automated Transaction Services, Inc. about an ATS account."};
      break;
    default:
      break;
  }
  for (int i = 0; i < 9; ++i) {
    // Nine lines take rows 2 to 10 between the borders on rows 1 and 11. A tenth would overwrite
    // the bottom border.
    if (!lines[static_cast<std::size_t>(i)].empty()) TextAt(store, 5, 2 + i, lines[static_cast<std::size_t>(i)]);
  }
  ShowProcessorBlock(store, payment);
}

// Unlike the processor block, this returns after the key without clearing the screen or resetting
// the colour, so the caller has to set up its own screen next.
void NotReadyNotice(Store& store) {
  Screen& s = store.screen;
  s.Backdrop();
  s.DrawBox(10, 70, 3, 14, 15, 1, kBoxDoubleTop, "", true);
  TextAt(store, 13, 4, "I'm SORRY but you are not ready to make  this purchase!");
  // 57 columns from column 12 reach column 68, within the box borders at 10 and 70.
  RuleAt(store, 12, 5, 57);
  TextAt(store, 12, 6, "If paying from your CHECKING account then you should have");
  TextAt(store, 12, 7, "a blank check with you right now. You'll need information");
  TextAt(store, 12, 8, "from your check to complete this transaction correctly!  ");
  TextAt(store, 12, 9, "You need your banks ROUTING number & your ACCOUNT number!");
  RuleAt(store, 12, 10, 57);
  TextAt(store, 12, 11, " Please get a blank check and try this transaction again ");
  RuleAt(store, 12, 12, 57);
  TextAt(store, 12, 13, " You also need your SSN or Drivers License Number for ID ");
  s.PressAnyKey();
}

}  // namespace paxly
