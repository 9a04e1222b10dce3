#include "door/record/record_order.h"

#include <fstream>
#include <optional>
#include <vector>

#include "common/regular_file.h"
#include "common/dos_path.h"
#include "common/number_text.h"
#include "door/record/batch_file.h"
#include "door/record/macros.h"
#include "door/record/order_text.h"
#include "door/record/processor_files.h"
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

void WriteCustomLog(Store& store, const PaymentInfo& payment) {
  const std::optional<std::vector<std::string>> lines = ReadOptionalLines(store, "LOG.DAT", true);
  if (!lines) return;
  const MacroTable macros = OrderMacros(store, payment, MacroTarget::kCustomLog);
  std::string block;
  const std::vector<std::string> one_empty_line{""};
  for (const std::string& line : lines->empty() ? one_empty_line : *lines) {
    block += ExpandMacros(TrimRight(line), macros, kCustomLogPasses) + "\r\n";
  }
  store.AppendShared(CustomLogName(store.state.NodeId), block);
  store.Log("Updated Custom Log File");
}

void WriteCustomDropFile(Store& store, const PaymentInfo& payment) {
  const std::optional<std::vector<std::string>> lines = ReadOptionalLines(store, "CUSTOM.TXT", true);
  if (!lines || lines->empty() || (*lines)[0].empty()) return;
  const MacroTable macros = OrderMacros(store, payment, MacroTarget::kDropFile);
  const std::string line = ExpandMacros((*lines)[0], macros, kDropFilePasses);
  const std::string& name = store.records.card.CustomDropFileName;
  store.Log("Updated " + name);
  store.AppendShared(name, line + "\r\n");
}

void WriteProcessorFile(Store& store, const PaymentInfo& payment) {
  switch (payment.Processor) {
    case PaymentProcessor::kDragon:
      store.Log("Updated SYSOP.CHG");
      store.AppendShared(kSysopChgName, SysopChgLine(store, payment));
      break;
    case PaymentProcessor::kCustom:
      WriteCustomDropFile(store, payment);
      break;
    case PaymentProcessor::kAts:
      WriteAtsRecord(store, payment);
      break;
    default:
      break;
  }
}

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

}  // namespace

std::string NewTransactionNumber(const Store& store) {
  return FormatWhole(store.calendar.TodayNumber()) + store.calendar.FormatNow("hhmmss");
}

std::string CustomLogName(const std::string& node_id) {
  const std::string padding(node_id.size() < 3 ? 3 - node_id.size() : 0, '0');
  return "LOG." + padding + node_id;
}

void WriteOrderFiles(Store& store, PaymentInfo& payment, const UpgradeOutcome& upgrades) {
  const OrderTableText table =
      WriteOrderTable(store.basket, store.state.WorkingTaxRate, payment.PayerState,
                      store.records.system.StateCode, store.records.preferences.CurrencySign);
  payment.OrderTotal = table.total;
  const std::string& node = store.state.NodeId;

  store.Log("Created RECEIPT." + node);
  AppendReceipt(store, ReceiptText(store, payment, table.text));

  store.Log("Created LASTCHG." + node);
  const std::optional<std::vector<std::string>> notice = ReadOptionalLines(store, "snotice.txt");
  AppendNotice(store, SysopNoticeText(store, payment, table.text, upgrades, notice.has_value(),
                                      notice.value_or(std::vector<std::string>{})));

  WriteBatchFile(store);

  store.Log("Updated PAXLY.LOG");
  store.AppendShared("PAXLY.LOG", OrderLogText(store, payment, table.text, upgrades));

  WriteCustomLog(store, payment);
  WriteProcessorFile(store, payment);
}

void RecordOrder(Store& store, PaymentInfo& payment, const RecordingScreens& screens) {
  if (!payment.Confirmed || payment.Aborted) return;
  const UpgradeOutcome upgrades = ApplyUpgrades(store);

  Screen& s = store.screen;
  s.HelpBar();
  if (screens.ask_extra_questions) screens.ask_extra_questions(store, payment);
  if (screens.confirm_shipping_address) screens.confirm_shipping_address(store, payment);

  s.Backdrop();
  s.DrawBox(15, 65, 11, 13, 14, 1, kBoxDoubleTop, "", true);
  RecordingBox(store, "<< Recording your order, one moment please >>");
  payment.TransactionNumber = NewTransactionNumber(store);

  WriteOrderFiles(store, payment, upgrades);

  store.io.Pause(2000);
  RecordingBox(store, "<<      YOUR ORDER HAS BEEN RECORDED!      >>");
  store.io.Pause(3000);
  store.state.OrderRecordedThisCall = true;

  if (store.records.preferences.DownloadReceipt) OfferReceipt(store);

  payment.ExtraQuestionIds.clear();
  ResetPaymentInfo(payment);
  ClearStoreBasket(store);
}

}  // namespace paxly
