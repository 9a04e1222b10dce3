#pragma once
// Recording a confirmed order, in this order: the extra questions and the shipping
// confirmation (checkout's screens; a caller cut off in them still gets the order, with the
// answers given so far), the recording box, the transaction number, then, with hang-ups and
// SIGTERM held until the last one is written, each file complete before the next:
//
//   PAXLY.LOG         the order log
//   SYSOP.CHG | the CustomDropFileName file | the day's .ATS file: the processor's record
//   LOG.nnn           the sysop's custom log from the LOG.DAT template, when there is one
//   the node files    the account upgrades
//   home\RECEIPT.n    the caller's receipt, one block per order     (BATCHn.BAT posts it)
//   home\LASTCHG.n    the sysop's notice, one block per order       (BATCHn.BAT posts it)
//   BATCHn.BAT        the posting commands for the BBS to run after the door
//
// The sysop's records come first, so that a door killed half-way leaves a record of what
// was paid for rather than an upgrade nobody can see. A file that stays busy or cannot be
// written does not stop the ones after it: the sysop is told on the console and in the
// activity log, and the caller that the order was not recorded.
//
// n is the node id, nnn the node id padded to three digits with "0", home WildcatHome;
// everything else is in the door's directory. Every block goes to its shared file in one
// write under the file's lock, so blocks of two nodes never mix. New files are owner-only.
// Then the closing box, OrderRecordedThisCall, the offer to download the receipt, and the
// payer's data and the basket cleared.

#include <string>

#include "door/payment/payment_info.h"
#include "door/record/upgrades.h"

namespace paxly {

struct Store;

// Does nothing unless the payment is confirmed and not aborted.
void RecordOrder(Store& store, PaymentInfo& payment, const RecordingScreens& screens);

// Step by step, for tests and benchmarks: the order's files after the upgrades and screens,
// with TransactionNumber already set. Sets OrderTotal. True when the order log and the
// processor's record were both written.
bool WriteOrderFiles(Store& store, PaymentInfo& payment, const UpgradeOutcome& upgrades);

// The day number followed by the time as hhmmss, unique across the nodes
// (transaction_number.h).
std::string NewTransactionNumber(Store& store);

// "LOG." + the node id padded on the left with "0" to three characters.
std::string CustomLogName(const std::string& node_id);

}  // namespace paxly
