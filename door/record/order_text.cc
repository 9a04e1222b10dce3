/*
 * Builds the texts of an order by adding lines to a Lines buffer and handing the finished string
 * back. WriteOrderHeader and WriteAnswersBlock make the shared parts, which the receipt, notice
 * and log insert unchanged between lines of their own. The order table arrives already written, so
 * its lines must carry their own endings. Card, account and social security numbers are masked
 * inside the header, so the blocks that include it have no masking to do.
 */
#include "door/record/order_text.h"

#include "common/number_text.h"
#include "door/screen/text_utils.h"
#include "door/store/order_table.h"
#include "door/store/store.h"

namespace paxly {
namespace {

// Plain comparisons accept a char of any value, whereas std::isdigit is undefined for a negative
// one.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// True for an empty field and for one that holds just its padding.
bool Blank(std::string_view text) { return TrimRight(text).empty(); }

// Collects the text of one block. A call adds a line with its CR LF; Raw adds a piece that already
// has its line ends, which a second CR LF would follow with an empty line.
class Lines {
 public:
  void operator()(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  void Raw(std::string_view text) { text_ += text; }
  // Moves the text out, so it must be the last use of the buffer.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// What the seller block names for each processor. Dragon's own address and numbers are not
// ours to state: its name and a neutral line stand for them.
std::vector<std::string> SellerLines(const Store& store, const PaymentInfo& payment) {
  const CardSetup& card = store.records.card;
  auto address = [](const ProcessorAddress& a) {
    return std::vector<std::string>{a.Name, a.Street, a.CityStateZip, a.Phones};
  };
  switch (payment.Processor) {
    case PaymentProcessor::kDragon:
      return {"Dragon Business Services", "Payment processing for this BBS"};
    case PaymentProcessor::kCustom:
      return address(IsCheckOrder(payment) ? card.CustomCheckProcessor
                                           : card.CustomCardProcessor);
    case PaymentProcessor::kAts:
      return address(card.AtsMerchant);
    default:
      // Without a named seller the receipt simply has no lines after "purchased from:".
      return {};
  }
}

}  // namespace

// Walks from the end, leaving the first four digits it meets and starring the remaining digits. A
// letter is starred wherever it stands and does not count as one of the four, so "12345A" becomes
// "*2345*". A text with four digits or fewer keeps them, and an empty one comes back empty.
std::string MaskedToLastFour(std::string_view text) {
  std::string masked = TrimRight(text);
  int digits_kept = 0;
  // The index is tested before it is lowered, so the unsigned value ends the loop at zero with
  // position 0 already handled.
  for (std::size_t i = masked.size(); i-- > 0;) {
    char& c = masked[i];
    if (IsDigit(c) && digits_kept < 4) {
      ++digits_kept;
    } else if (IsAlnum(c)) {
      c = '*';
    }
  }
  return masked;
}

std::string MaskedCardNumber(std::string_view number) {
  // Grouping first works because masking leaves blanks alone, so the groups survive.
  return MaskedToLastFour(FormatCardNumber(number));
}

// The lines depend on the kind of order: a personal check names its holder and perhaps a joint
// holder, a business check its company and signer, a card its cardholder. Optional lines are left
// out when their field is blank, so the block has no fixed number of lines.
std::string WriteOrderHeader(const Store& store, const PaymentInfo& p) {
  Lines line;
  const CallerInfo& caller = store.io.Caller();
  line("Transaction.: " + p.TransactionNumber);
  line("Date........: " + store.calendar.FormatToday("mm/dd/yy") + "  at: " +
       store.calendar.FormatNow("hh:mm:ss") + "  Node: " + store.state.NodeId);
  line("Caller......: " + caller.UserName);
  const bool check = IsCheckOrder(p);
  if (check && !p.BusinessCheck) {
    line("Acct. Name..: " + p.CheckFirstName + " " + p.CheckLastName);
    // Both names are needed; half a joint name gives no line.
    if (!Blank(p.JointFirstName) && !Blank(p.JointLastName)) {
      line("Joint Name..: " + p.JointFirstName + " " + p.JointLastName);
    }
  }
  if (check && p.BusinessCheck) {
    line("Company Name: " + p.CompanyName);
    line("Auth. Signer: " + p.CheckFirstName + " " + p.CheckLastName);
  }
  if (!check) line("Cardholder..: " + p.CardholderName);
  line("Address.....: " + p.PayerStreet);
  // The city may be padded to its field width, which would push the comma away from it.
  line("From........: " + TrimRight(p.PayerCity) + ", " + p.PayerState + ".  " + p.PayerZip +
       "      " + p.PayerCountry);
  line("Telephone...: " + p.PayerPhone);
  if (!check) {
    line("Card Number.: " + MaskedCardNumber(p.CardNumber) + "    " + p.CardTypeName +
         "    Expire Date: " + p.CardExpiry);
  } else {
    line("Routing #...: " + p.RoutingNumber);
    line("Check Number: " + p.CheckNumber + "  " +
         (p.BusinessCheck ? "Business Account" : "Personal Account"));
    line("Account Numb: " + MaskedToLastFour(p.AccountNumber));
    if (!Blank(p.Ssn)) line("SSN.........: " + MaskedToLastFour(p.Ssn));
    if (!Blank(p.DriversLicense)) line("Drivers Lic.: " + p.DriversLicense);
  }
  // The birth date belongs to the caller's account, not to the payment, so it describes the caller
  // even when someone else pays.
  const std::string& birth = store.account.birth_date;
  if (!birth.empty()) {
    line("DOB.........: " + birth + "         Age: " + FormatWhole(store.state.CallerAge));
  }
  if (p.ShipToPresent) {
    line("[===============:SHIP TO ADDRESS:===============]");
    line("Name.......: " + p.ShipName);
    line("Address....: " + p.ShipAddress1);
    line("Address....: " + p.ShipAddress2);
    line("City State.: " + TrimRight(p.ShipCity) + ", " + p.ShipState + ".  " + p.ShipZip);
    line("[===============================================]");
  }
  return line.Take();
}

std::string WriteAnswersBlock(const Store& store, const PaymentInfo& p) {
  Lines line;
  // Ids and answers are paired by position, so the shorter of the two sets the limit.
  const std::size_t asked = std::min(p.ExtraQuestionIds.size(), p.ExtraAnswers.size());
  for (std::size_t k = 0; k < asked; ++k) {
    const char d = p.ExtraQuestionIds[k];
    // Skips the id together with its answer, so later pairs stay matched. Past this check the
    // index below lies between 0 and 9.
    if (!IsDigit(d)) continue;
    const std::string& question = store.records.system.ExtraQuestion[static_cast<std::size_t>(d - '0')];
    // Dots fill the question to 21 columns and a longer one is cut: "Shirt size" gets 11 dots,
    // while "How did you hear of us", 22 characters, loses its last letter.
    line((TrimRight(question) + ".......................").substr(0, 21) + ": " +
         p.ExtraAnswers[k]);
  }
  return line.Take();
}

std::string ReceiptText(const Store& store, const PaymentInfo& p, const std::string& table) {
  Lines line;
  line("Thanks, " + store.io.Caller().FirstName);
  line("");
  line("Your order has been processed and this is your receipt!");
  line("If you copy this message to your printer, you can keep");
  line("it for your records.");
  line("");
  line.Raw(WriteOrderHeader(store, p));
  line.Raw(table);
  line("");
  // The std::string starts the sum because two plain character pointers cannot be added.
  line(std::string("  This charge will appear on your ") +
       (IsCheckOrder(p) ? " CHECKING " : "CREDIT CARD") + " Statement as purchased from:");
  line("");
  for (const std::string& seller : SellerLines(store, p)) line(CenterPad(seller));
  line("");
  line("");
  line(kRuleLine);
  line("");
  line(CenterPad("This is very important for you to remember!"));
  line("");
  line("");
  line("Thanks, ");
  line("");
  line(TrimRight(store.records.preferences.LastchgName));
  line(store.records.system.BbsName);
  line("");
  return line.Take();
}

std::string SysopNoticeText(const Store& store, const PaymentInfo& p, const std::string& table,
                            const UpgradeOutcome& upgrades, bool has_notice_file,
                            const std::vector<std::string>& notice_lines) {
  Lines line;
  line.Raw(WriteOrderHeader(store, p));
  line.Raw(table);
  line.Raw(WriteAnswersBlock(store, p));
  line.Raw(WriteUpgradeLines(store, upgrades));
  line(kRuleLine);
  if (has_notice_file) {
    // A notice file without lines still leaves one blank line; with no file at all, nothing is
    // added.
    if (notice_lines.empty()) line("");
    for (std::size_t i = 0; i < notice_lines.size() && i < kMaxNoticeLines; ++i) {
      line(notice_lines[i]);
    }
  }
  // Comes last so that a printer starts a new page after this notice.
  if (store.records.preferences.FormFeedAfterLastchg) line("\f");
  return line.Take();
}

// Carries the same order details as the sysop's notice, framed by a title and rules and without
// the sysop's own notice lines.
std::string OrderLogText(const Store& store, const PaymentInfo& p, const std::string& table,
                         const UpgradeOutcome& upgrades) {
  Lines line;
  line("");
  line("");
  line(kRuleLine);
  line(CenterPad("Paxly V. 4.05 LOG FILE"));
  line(kRuleLine);
  line.Raw(WriteOrderHeader(store, p));
  line.Raw(table);
  line.Raw(WriteAnswersBlock(store, p));
  line.Raw(WriteUpgradeLines(store, upgrades));
  line(kRuleLine);
  return line.Take();
}

}  // namespace paxly
