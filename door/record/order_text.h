#pragma once
// The texts of one recorded order: the order header block and the extra-answers block that
// the receipt, the sysop notice and the order log share, and those three blocks themselves.
// Pure text building from the visit and the payer's data; record_order.h writes them. Every
// line ends in CR LF.
//
// Who reads each file decides how the secrets of a payment (card, account and social
// security numbers) stand in it. The receipt reaches the caller and the notice is posted
// into a message base: there they show only their last four digits, the card number in its
// reading groups ("**** **** **** 1111"), the account and social security numbers likewise
// ("******6789"). The order log is the sysop's own (owner-only), from which every order
// must be chargeable: there they stand in full.

#include <string>
#include <string_view>
#include <vector>

#include "door/payment/payment_info.h"
#include "door/record/upgrades.h"

namespace paxly {

struct Store;

// Every digit or letter of `text` before its last four digits turned into "*"; blanks and
// punctuation stay where they are. Trailing blanks are removed first.
std::string MaskedToLastFour(std::string_view text);
// The card number in its reading groups (FormatCardNumber), masked to its last four digits.
std::string MaskedCardNumber(std::string_view number);

// A check order (check entry completed); anything else recorded is a card order.
inline bool IsCheckOrder(const PaymentInfo& payment) { return payment.PaidByCheck; }

enum class Secrets { kMasked, kFull };

std::string WriteOrderHeader(const Store& store, const PaymentInfo& payment, Secrets secrets);
std::string WriteAnswersBlock(const Store& store, const PaymentInfo& payment);

// The caller's receipt block. `table` is the written order table (WriteOrderTable).
std::string ReceiptText(const Store& store, const PaymentInfo& payment, const std::string& table);

// The sysop's notice block; `notice_lines` are the lines of snotice.txt (at most 15 are
// used), `has_notice_file` whether there was one.
std::string SysopNoticeText(const Store& store, const PaymentInfo& payment,
                            const std::string& table, const UpgradeOutcome& upgrades,
                            bool has_notice_file, const std::vector<std::string>& notice_lines);

// The order's block in PAXLY.LOG, its secrets in full.
std::string OrderLogText(const Store& store, const PaymentInfo& payment,
                         const std::string& table, const UpgradeOutcome& upgrades);

// The most lines of snotice.txt a notice carries.
inline constexpr std::size_t kMaxNoticeLines = 15;

}  // namespace paxly
