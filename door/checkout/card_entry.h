#pragma once
// Card entry: the cardholder's name and billing address, the card number and its expiry,
// each line open to change before the caller confirms. Fills the card and payer fields of
// the payment; nothing is written anywhere but FAILED.LOG, for a refused number.

#include "door/payment/payment_info.h"
#include "door/store/store.h"

namespace paxly {

// A number is tried at most this many times in one run of the number line.
inline constexpr int kCardNumberAttempts = 3;

// The whole entry. On return either `Confirmed` or `Aborted` is set, or neither (no number
// was accepted).
void EnterCard(Store& store, PaymentInfo& payment);

}  // namespace paxly
