#include "door/record/order_text.h"

#include "common/number_text.h"
#include "common/version.h"
#include "door/payment/dragon_seller.h"
#include "door/record/text_block.h"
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


// What the seller block names for each processor; Dragon's is the screens' own block.
std::vector<std::string> SellerLines(const Store& store, const PaymentInfo& payment) {
  const CardSetup& card = store.records.card;
  auto address = [](const ProcessorAddress& a) {
    return std::vector<std::string>{a.Name, a.Street, a.CityStateZip, a.Phones};
  };
  switch (payment.Processor) {
    case PaymentProcessor::kDragon:
      return {kDragonSellerBlock.begin(), kDragonSellerBlock.end()};
    case PaymentProcessor::kCustom:
      return address(IsCheckOrder(payment) ? card.CustomCheckProcessor
                                           : card.CustomCardProcessor);
    case PaymentProcessor::kAts:
      return address(card.AtsMerchant);
    default:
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

std::string WriteOrderHeader(const Store& store, const PaymentInfo& p, Secrets secrets) {
  TextBlock out;
  const bool full = secrets == Secrets::kFull;
  auto card_number = [&] {
    return full ? TrimRight(FormatCardNumber(p.CardNumber)) : MaskedCardNumber(p.CardNumber);
  };
  auto digits = [&](const std::string& text) {
    return full ? TrimRight(text) : MaskedToLastFour(text);
  };
  const CallerInfo& caller = store.io.Caller();
  out << "Transaction.: " + p.TransactionNumber;
  out << ("Date........: " + store.calendar.FormatToday("mm/dd/yy") + "  at: " +
          store.calendar.FormatNow("hh:mm:ss") + "  Node: " + store.state.NodeId);
  out << "Caller......: " + caller.UserName;
  const bool check = IsCheckOrder(p);
  if (check && !p.BusinessCheck) {
    out << "Acct. Name..: " + p.CheckFirstName + " " + p.CheckLastName;
    if (!Blank(p.JointFirstName) && !Blank(p.JointLastName)) {
      out << "Joint Name..: " + p.JointFirstName + " " + p.JointLastName;
    }
  }
  if (check && p.BusinessCheck) {
    out << "Company Name: " + p.CompanyName;
    out << "Auth. Signer: " + p.CheckFirstName + " " + p.CheckLastName;
  }
  if (!check) out << "Cardholder..: " + p.CardholderName;
  out << "Address.....: " + p.PayerStreet;
  out << ("From........: " + TrimRight(p.PayerCity) + ", " + p.PayerState + ".  " + p.PayerZip +
          "      " + p.PayerCountry);
  out << "Telephone...: " + p.PayerPhone;
  if (!check) {
    out << ("Card Number.: " + card_number() + "    " + p.CardTypeName +
            "    Expire Date: " + p.CardExpiry);
  } else {
    out << "Routing #...: " + p.RoutingNumber;
    out << ("Check Number: " + p.CheckNumber + "  " +
            (p.BusinessCheck ? "Business Account" : "Personal Account"));
    out << "Account Numb: " + digits(p.AccountNumber);
    if (!Blank(p.Ssn)) out << "SSN.........: " + digits(p.Ssn);
    if (!Blank(p.DriversLicense)) out << "Drivers Lic.: " + p.DriversLicense;
  }
  const std::string& birth = store.account.birth_date;
  if (!birth.empty()) {
    out << "DOB.........: " + birth + "         Age: " + FormatWhole(store.state.CallerAge);
  }
  if (p.ShipToPresent) {
    out << "[===============:SHIP TO ADDRESS:===============]";
    out << "Name.......: " + p.ShipName;
    out << "Address....: " + p.ShipAddress1;
    out << "Address....: " + p.ShipAddress2;
    out << "City State.: " + TrimRight(p.ShipCity) + ", " + p.ShipState + ".  " + p.ShipZip;
    out << "[===============================================]";
  }
  return out.Take();
}

std::string WriteAnswersBlock(const Store& store, const PaymentInfo& p) {
  TextBlock out;
  const std::size_t asked = std::min(p.ExtraQuestionIds.size(), p.ExtraAnswers.size());
  for (std::size_t k = 0; k < asked; ++k) {
    const char d = p.ExtraQuestionIds[k];
    if (!IsDigit(d)) continue;
    const std::string& question = store.records.system.ExtraQuestion[static_cast<std::size_t>(d - '0')];
    out << ((TrimRight(question) + ".......................").substr(0, 21) + ": " +
            p.ExtraAnswers[k]);
  }
  return out.Take();
}

std::string ReceiptText(const Store& store, const PaymentInfo& p, const std::string& table) {
  TextBlock out;
  out << "Thanks, " + store.io.Caller().FirstName;
  out << "";
  out << "Your order has been processed and this is your receipt!";
  out << "If you copy this message to your printer, you can keep";
  out << "it for your records.";
  out << "";
  out.Raw(WriteOrderHeader(store, p, Secrets::kMasked));
  out.Raw(table);
  out << "";
  out << (std::string("  This charge will appear on your ") +
          (IsCheckOrder(p) ? " CHECKING " : "CREDIT CARD") + " Statement as purchased from:");
  out << "";
  for (const std::string& seller : SellerLines(store, p)) out << CenterPad(seller);
  out << "";
  out << "";
  out << kRuleLine;
  out << "";
  out << CenterPad("This is very important for you to remember!");
  out << "";
  out << "";
  out << "Thanks, ";
  out << "";
  out << TrimRight(store.records.preferences.LastchgName);
  out << store.records.system.BbsName;
  out << "";
  return out.Take();
}

std::string SysopNoticeText(const Store& store, const PaymentInfo& p, const std::string& table,
                            const UpgradeOutcome& upgrades, bool has_notice_file,
                            const std::vector<std::string>& notice_lines) {
  TextBlock out;
  out.Raw(WriteOrderHeader(store, p, Secrets::kMasked));
  out.Raw(table);
  out.Raw(WriteAnswersBlock(store, p));
  out.Raw(WriteUpgradeLines(store, upgrades));
  out << kRuleLine;
  if (has_notice_file) {
    if (notice_lines.empty()) out << "";
    for (std::size_t i = 0; i < notice_lines.size() && i < kMaxNoticeLines; ++i) {
      out << notice_lines[i];
    }
  }
  if (store.records.preferences.FormFeedAfterLastchg) out << "\f";
  return out.Take();
}

std::string OrderLogText(const Store& store, const PaymentInfo& p, const std::string& table,
                         const UpgradeOutcome& upgrades) {
  TextBlock out;
  out << "";
  out << "";
  out << kRuleLine;
  out << CenterPad("Paxly V. " PAXLY_VERSION " LOG FILE");
  out << kRuleLine;
  out.Raw(WriteOrderHeader(store, p, Secrets::kFull));
  out.Raw(table);
  out.Raw(WriteAnswersBlock(store, p));
  out.Raw(WriteUpgradeLines(store, upgrades));
  out << kRuleLine;
  return out.Take();
}

}  // namespace paxly
