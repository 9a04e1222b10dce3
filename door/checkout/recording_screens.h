#pragma once
// The two screens order recording runs after the payment is complete and before it writes
// any file: the items' extra questions and the shipping address.

#include "door/payment/payment_info.h"
#include "door/store/store.h"

namespace paxly {

// The question digits of the basket's lines, each once, in the order first met. Characters
// that are not digits name no question and are skipped.
std::string ExtraQuestionIdsOf(const OrderBasket& basket);

void AskExtraQuestions(Store& store, PaymentInfo& payment);
void ConfirmShippingAddress(Store& store, PaymentInfo& payment);

// Both, for the recorder.
RecordingScreens CheckoutRecordingScreens();

}  // namespace paxly
