#include "door/record/record_order.h"

#include <fstream>
#include <optional>
#include <vector>

#include "common/file_io_error.h"
#include "common/regular_file.h"
#include "common/dos_path.h"
#include "common/number_text.h"
#include "door/link/door_exit.h"
#include "door/record/batch_file.h"
#include "door/record/macros.h"
#include "door/record/order_text.h"
#include "door/record/processor_files.h"
#include "door/record/transaction_number.h"
#include "door/screen/text_lines.h"
#include "door/screen/text_utils.h"
#include "door/store/download.h"
#include "door/store/node_postings.h"
#include "door/store/order_table.h"
#include "door/store/store.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// Templates and the notice text are the sysop's short files; a longer one is not one, and
// is read only this far.
constexpr std::streamsize kMaxTemplateBytes = 1 << 20;

// The lines of an optional file of the door's directory; nothing when it cannot be opened.
// Lines are kept to kMaxTextLine characters; a template that had a longer one says so in the
// activity log (once per reading), since the macros past the cut are lost from the output.
std::optional<std::vector<std::string>> ReadOptionalLines(Store& store, std::string_view name,
                                                          bool log_cut = false) {
  std::optional<std::ifstream> in = OpenRegularFile(FindInDirectory(store.io.DoorDirectory(), name));
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(kMaxTemplateBytes), '\0');
  in->read(text.data(), kMaxTemplateBytes);
  text.resize(static_cast<std::size_t>(in->gcount()));
  bool cut = false;
  std::vector<std::string> lines = TextFileLines(text, &cut);
  if (cut && log_cut) {
    store.Log(std::string(name) + " line longer than " + std::to_string(kMaxTextLine) +
              " characters: cut");
  }
  return lines;
}

// What the sysop is told about an order whose record could not be written: enough to find
// and charge it, no secret (the console and the activity log are not owner-only).
std::string OrderName(const Store& store, const PaymentInfo& payment) {
  return "order " + payment.TransactionNumber + " of " + store.io.Caller().UserName + " on node " +
         store.state.NodeId;
}

bool WriteCustomLog(Store& store, const PaymentInfo& payment) {
  const std::optional<std::vector<std::string>> lines = ReadOptionalLines(store, "LOG.DAT", true);
  if (!lines) return true;
  const MacroTable macros = OrderMacros(store, payment, MacroTarget::kCustomLog);
  std::string block;
  const std::vector<std::string> one_empty_line{""};
  for (const std::string& line : lines->empty() ? one_empty_line : *lines) {
    block += ExpandMacros(TrimRight(line), macros, kCustomLogPasses) + "\r\n";
  }
  store.Log("Updated Custom Log File");
  return store.RecordShared(CustomLogName(store.state.NodeId), block, OrderName(store, payment));
}

bool WriteCustomDropFile(Store& store, const PaymentInfo& payment) {
  const std::optional<std::vector<std::string>> lines = ReadOptionalLines(store, "CUSTOM.TXT", true);
  if (!lines || lines->empty() || (*lines)[0].empty()) return true;
  const MacroTable macros = OrderMacros(store, payment, MacroTarget::kDropFile);
  const std::string line = ExpandMacros((*lines)[0], macros, kDropFilePasses);
  const std::string& name = store.records.card.CustomDropFileName;
  store.Log("Updated " + name);
  return store.RecordShared(name, line + "\r\n", OrderName(store, payment));
}

bool WriteProcessorFile(Store& store, const PaymentInfo& payment) {
  switch (payment.Processor) {
    case PaymentProcessor::kDragon:
      store.Log("Updated SYSOP.CHG");
      return store.RecordShared(kSysopChgName, SysopChgLine(store, payment),
                                OrderName(store, payment));
    case PaymentProcessor::kCustom:
      return WriteCustomDropFile(store, payment);
    case PaymentProcessor::kAts:
      try {
        WriteAtsRecord(store, payment);
        return true;
      } catch (const FileIoError& error) {
        store.services.WarnSysop("NOT RECORDED in " + error.file() + " (" + error.reason() +
                                 "): " + OrderName(store, payment));
        return false;
      } catch (const DoorExit&) {  // ATS.SEQ or the day's file busy past the attempts
        store.services.WarnSysop("NOT RECORDED in the ATS file (busy): " +
                                 OrderName(store, payment));
        return false;
      }
    default:
      return true;
  }
}

// Both texts shown here are 45 characters long, so the second covers the first completely.
void RecordingBox(Store& store, std::string_view text) {
  store.io.SetColor(14, 1);
  store.io.MoveCursor(18, 12);
  store.io.SendText(text);
}

// The receipt offered is this visit's only: RECEIPT.n may still hold what earlier visits
// left there, and those are other callers' names, addresses and numbers.
void OfferReceipt(Store& store) {
  Screen& s = store.screen;
  const std::string receipt = WriteReceiptCopy(store);
  do {
    store.io.SetColor(15, 0);
    store.io.ClearScreen();
    s.Backdrop();
    s.DrawBox(5, 76, 2, 6, 14, 1, kBoxDoubleTop, "RECEIPT", true);
    store.io.SetColor(15, 1);
    TextAt(store, 7, 3, "Your receipt is ready for you. If you would like to you may download");
    TextAt(store, 7, 4, "it right now.    Simply select your protocol, or if you would rather");
    TextAt(store, 7, 5, "not download your receipt then select [Q]uit to the Main Menu.......");
    // A local visit has nobody to send it to: told once, not asked again and again.
  } while (!DownloadFile(store, receipt) && store.io.Remote());
  RemoveReceiptCopy(store);
}

OrderTableText OrderTable(const Store& store, const PaymentInfo& payment) {
  return WriteOrderTable(store.basket, store.state.WorkingTaxRate, payment.PayerState,
                         store.records.system.StateCode, store.records.preferences.CurrencySign);
}

}  // namespace

std::string NewTransactionNumber(Store& store) {
  const std::int64_t now =
      std::int64_t{store.calendar.TodayNumber()} * kSecondsPerDay + store.calendar.SecondsNow();
  DoorWaitClock clock(store.io.TimeSource());
  return IssueTransactionNumber(store.io.DoorDirectory(), now, store.services, clock);
}

std::string CustomLogName(const std::string& node_id) {
  // The sizes are unsigned, so 3 - 4 would wrap to a huge count; the test before it gives a longer
  // id no padding. "7" becomes LOG.007 and "1234" LOG.1234.
  const std::string padding(node_id.size() < 3 ? 3 - node_id.size() : 0, '0');
  return "LOG." + padding + node_id;
}

bool WriteSysopRecords(Store& store, PaymentInfo& payment, const UpgradeOutcome& upgrades) {
  const OrderTableText table = OrderTable(store, payment);
  payment.OrderTotal = table.total;
  store.Log("Updated PAXLY.LOG");
  bool written = store.RecordShared(
      "PAXLY.LOG", OrderLogText(store, payment, table.text, upgrades), OrderName(store, payment));
  written = WriteProcessorFile(store, payment) && written;
  WriteCustomLog(store, payment);
  return written;
}

void WriteCallerRecords(Store& store, PaymentInfo& payment, const UpgradeOutcome& upgrades) {
  const OrderTableText table = OrderTable(store, payment);
  const std::string& node = store.state.NodeId;
  const std::string what = OrderName(store, payment);

  store.Log("Created RECEIPT." + node);
  AppendReceipt(store, ReceiptText(store, payment, table.text), what);

  store.Log("Created LASTCHG." + node);
  const std::optional<std::vector<std::string>> notice = ReadOptionalLines(store, "snotice.txt");
  AppendNotice(store,
               SysopNoticeText(store, payment, table.text, upgrades, notice.has_value(),
                               notice.value_or(std::vector<std::string>{})),
               what);
  try {
    WriteBatchFile(store);
  } catch (const FileIoError& error) {
    store.services.WarnSysop("NOT WRITTEN: " + error.file() + " (" + error.reason() + ")");
  }
}

bool WriteOrderFiles(Store& store, PaymentInfo& payment, const UpgradeOutcome& upgrades) {
  const bool written = WriteSysopRecords(store, payment, upgrades);
  WriteCallerRecords(store, payment, upgrades);
  return written;
}

void RecordOrder(Store& store, PaymentInfo& payment, const RecordingScreens& screens) {
  if (!payment.Confirmed || payment.Aborted) return;
  Screen& s = store.screen;

  // The payment is confirmed: a caller who is gone (or out of time) before these screens are
  // through still gets the order, recorded with the answers given so far.
  std::optional<DoorExit> cut_short;
  try {
    s.HelpBar();
    if (screens.ask_extra_questions) screens.ask_extra_questions(store, payment);
    if (screens.confirm_shipping_address) screens.confirm_shipping_address(store, payment);
  } catch (const DoorExit& exit) {
    cut_short = exit;
  }

  bool recorded = false;
  {
    // From here to the last record, a hang-up or SIGTERM waits: the order log and the
    // processor's record come first (the sysop can charge what they hold), then the account
    // change, then the caller's receipt and notice.
    SignalsHeld held(store.io);
    s.Backdrop();
    s.DrawBox(15, 65, 11, 13, 14, 1, kBoxDoubleTop, "", true);
    RecordingBox(store, "<< Recording your order, one moment please >>");
    payment.TransactionNumber = NewTransactionNumber(store);
    const UpgradeOutcome upgrades = ChangeAccountForOrder(store);
    recorded = WriteSysopRecords(store, payment, upgrades);
    try {
      WriteUpgradedAccount(store);
    } catch (const FileIoError& error) {
      store.services.WarnSysop("ACCOUNT NOT CHANGED: " + error.file() + " (" + error.reason() +
                               "): " + OrderName(store, payment));
    } catch (const DoorExit&) {  // a node file busy past the attempts
      store.services.WarnSysop("ACCOUNT NOT CHANGED (node files busy): " +
                               OrderName(store, payment));
    }
    WriteCallerRecords(store, payment, upgrades);
    store.state.OrderRecordedThisCall = true;
    if (cut_short) store.Log("Order recorded after the visit was cut short");
  }
  if (cut_short) throw *cut_short;

  store.io.Pause(2000);
  RecordingBox(store, recorded ? "<<      YOUR ORDER HAS BEEN RECORDED!      >>"
                               : "<<   ORDER NOT RECORDED! Tell the SysOp!   >>");
  store.io.Pause(3000);

  if (store.records.preferences.DownloadReceipt) OfferReceipt(store);

  payment.ExtraQuestionIds.clear();
  ResetPaymentInfo(payment);
  ClearStoreBasket(store);
}

}  // namespace paxly
