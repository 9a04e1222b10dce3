/*
 * Resets by assigning a default-built struct, which also covers fields added later.
 */
#include "door/payment/payment_info.h"

namespace paxly {

void ResetPaymentInfo(PaymentInfo& payment) { payment = PaymentInfo{}; }

}  // namespace paxly
