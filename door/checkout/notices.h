#pragma once
// The notices around a payment: who the purchase is made from, the processor's block, the
// notices of check entry. Drawing only; no input but the any-key prompt.

#include "door/payment/payment_info.h"
#include "door/store/store.h"

namespace paxly {

// The processor's four lines in a box; then the any-key prompt and a cleared screen.
void ShowProcessorBlock(Store& store, const PaymentInfo& payment);

// After a confirmed card payment: the seller the statement will name, then the block.
void CardNotice(Store& store, const PaymentInfo& payment);
// Before check entry: the same for the checking account.
void CheckNotice(Store& store, const PaymentInfo& payment);
// After a confirmed check: what becomes of the check, worded by the check processor.
void CheckCompletionNotice(Store& store, const PaymentInfo& payment);
// The caller has no check at hand.
void NotReadyNotice(Store& store);

// The entry screens' first line and help bar on a cleared screen.
void EntryScreenFrame(Store& store);

// A rule of `width` single horizontal lines at (column, row).
void RuleAt(Store& store, int column, int row, int width);

}  // namespace paxly
