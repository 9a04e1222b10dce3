// paxly, the door: `paxly door.cfg [/L | irq]`, with WCNODEID set to the node's id.
#include "door/checkout/checkout.h"
#include "door/codes/redeem_code.h"
#include "door/payment/payment_info.h"
#include "door/store/run_door.h"

int main(int argc, char** argv) {
  // The payer's data of the whole door run: its one owner, handed to checkout and to order
  // recording by reference.
  paxly::PaymentInfo payment;
  paxly::CheckoutHooks checkout;  // record_order: order recording's entry
  paxly::StoreHooks hooks;
  paxly::PlugCheckoutInto(hooks, payment, checkout);
  hooks.redeem_code = paxly::RedeemCode;
  return paxly::RunDoor(argc, argv, hooks);
}
