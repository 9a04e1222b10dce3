#pragma once
// Check entry: a US or Canadian bank, a personal or business check, the names on the
// account, the address, the check, routing and account numbers and a proof of identity,
// each line open to change before the caller confirms. Fills the check and payer fields of
// the payment; writes nothing.

#include "door/payment/payment_info.h"
#include "door/store/store.h"

namespace paxly {

inline constexpr int kRoutingAttempts = 3;
inline constexpr int kSsnAttempts = 3;
// An account number shorter than this ends check entry: it cannot be a real one.
inline constexpr std::size_t kShortestAccountNumber = 5;

// True when the caller confirmed the data; false when check entry was abandoned (then
// `PaidByCheck` is cleared and the activity log says so) or the caller had no check ready.
bool EnterCheck(Store& store, PaymentInfo& payment);

}  // namespace paxly
