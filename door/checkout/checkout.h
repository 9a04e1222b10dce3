#pragma once
// Checkout: from the caller's request to pay to a confirmed payment handed to order
// recording. The basket is confirmed, the caller chooses card or check when the sysop takes
// checks, and card or check entry collects the payer's data. Nothing is cleared on line and
// nothing is written here: a checkout that is not confirmed leaves every file as it was.

#include <functional>

#include "door/payment/payment_info.h"
#include "door/store/store.h"

namespace paxly {

struct CheckoutHooks {
  // Records a confirmed order; until one is plugged in, a confirmed checkout ends there.
  std::function<void(Store&, PaymentInfo&)> record_order;
};

void Checkout(Store& store, PaymentInfo& payment, const CheckoutHooks& hooks);

// The store's hooks for a checkout on `payment`: checkout itself, the payment's reset and the
// ship-to mark cleared with the basket. `payment` and `hooks` must outlive the visit.
void PlugCheckoutInto(StoreHooks& store_hooks, PaymentInfo& payment, const CheckoutHooks& hooks);

}  // namespace paxly
