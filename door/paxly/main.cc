// paxly, the door: `paxly door.cfg [/L | irq]`, with WCNODEID set to the node's id.
#include "door/checkout/checkout.h"
#include "door/checkout/recording_screens.h"
#include "door/codes/redeem_code.h"
#include "door/payment/payment_info.h"
#include "door/record/record_order.h"
#include "door/store/run_door.h"

int main(int argc, char** argv) {
  // The payer's data of the whole door run: its one owner, handed to checkout and to order
  // recording by reference.
  paxly::PaymentInfo payment;
  const paxly::RecordingScreens screens = paxly::CheckoutRecordingScreens();
  paxly::CheckoutHooks checkout;
  checkout.record_order = [&screens](paxly::Store& store, paxly::PaymentInfo& paid) {
    paxly::RecordOrder(store, paid, screens);
  };
  paxly::StoreHooks hooks;
  paxly::PlugCheckoutInto(hooks, payment, checkout);
  hooks.redeem_code = paxly::RedeemCode;
  return paxly::RunDoor(argc, argv, hooks);
}
