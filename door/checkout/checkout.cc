/*
 * Takes a caller from basket review through card or check entry to the order hook. One
 * PaymentInfo, owned by the code that plugs checkout in, carries the data through each step, and
 * its Confirmed and Aborted marks decide whether the hook runs. The payment menu appears only when
 * a check processor is set up; otherwise card entry starts directly.
 */
#include "door/checkout/checkout.h"

#include "door/checkout/card_entry.h"
#include "door/checkout/check_entry.h"
#include "door/checkout/notices.h"
#include "door/store/basket_screens.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

char PaymentChoice(Store& store) {
  Screen& s = store.screen;
  s.DrawBox(11, 70, 2, 9, 15, 1, kBoxDoubleTop, "", true);
  TextAt(store, 13, 3, "Choose how you want to pay for the items you've selected");
  RuleAt(store, 13, 4, 56);
  TextAt(store, 13, 5, "If paying with CREDIT CARD please have credit card ready ");
  TextAt(store, 13, 6, "If paying from CHECKING  then have a check for reference ");
  TextAt(store, 13, 7, "You will need  your Routing Number & your Account Number ");
  TextAt(store, 13, 8, "Checking orders require a SSN  or Drivers License number ");

  s.DrawBox(26, 55, 12, 20, 14, 1, kBoxDoubleTop, "", true);
  s.MenuOption(29, 14, '1', " Pay with CREDIT CARD", 11, false, 14, 1);
  s.MenuOption(29, 16, '2', " Pay from CHECKING", 11, false, 14, 1);
  // 1 + 28 + 1 characters span columns 26 to 55, joining the divider to both sides of the box.
  ColoredAt(store, 26, 18, 14, 1, "\xC6" + std::string(28, '\xCD') + "\xB5");
  ColoredAt(store, 29, 19, 15, 1, "Pick One --=>");
  const char key = static_cast<char>(s.PickKey(CharSet::Of("12"), false, true, 42, 19, 14, 1));
  store.io.SetColor(15, 0);
  return key;
}

}  // namespace

void Checkout(Store& store, PaymentInfo& payment, const CheckoutHooks& hooks) {
  if (!ReviewBasket(store, ReviewMode::kOrdering)) return;
  // Reset only after the review is accepted, and before any entry, so nothing from an earlier
  // checkout carries over.
  ResetPaymentInfo(payment);
  store.screen.Backdrop();
  const PaymentProcessor checks = store.records.card.CheckProcessor;
  bool by_card = true;
  if (checks != PaymentProcessor::kNone) {
    by_card = PaymentChoice(store) == '1';
    store.Log(by_card ? "Selected Pay By Credit Card" : "Selected Pay By Check");
  }
  // Card entry leaves its result in payment.Confirmed and the notice follows it; check entry
  // returns its result, and its notice comes first, with the processor already set.
  if (by_card) {
    EnterCard(store, payment);
    if (payment.Confirmed) CardNotice(store, payment);
  } else {
    payment.Processor = checks;
    CheckNotice(store, payment);
    payment.Confirmed = EnterCheck(store, payment);
  }
  // An empty std::function throws when called, hence the test of the hook itself.
  if (payment.Confirmed && !payment.Aborted && hooks.record_order) {
    hooks.record_order(store, payment);
  }
  store.io.SetColor(15, 0);
  store.io.ClearScreen();
}

void PlugCheckoutInto(StoreHooks& store_hooks, PaymentInfo& payment,
                      const CheckoutHooks& hooks) {
  // Both are captured by reference, so a record_order assigned after this call is still used.
  store_hooks.checkout = [&payment, &hooks](Store& store) { Checkout(store, payment, hooks); };
  store_hooks.reset_payment = [&payment] { ResetPaymentInfo(payment); };
  store_hooks.ship_to_present = &payment.ShipToPresent;
}

}  // namespace paxly
