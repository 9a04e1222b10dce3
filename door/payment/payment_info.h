#pragma once
// PaymentInfo: the payer's data of one checkout. Card entry, check entry, the extra questions
// and the shipping confirmation fill it; every writer of an order reads it.
//
// One instance per door run, owned by the door's main and handed by reference. It is reset
// at the start of every checkout, after every recorded order and once at start-up.
//
// Text typed into an input field is kept padded with spaces to the field's width unless the
// screen that fills it says it is trimmed. Widths are upper bounds enforced by the screens.
//
// The card number, the account number and the SSN are secrets: the screens show them as the
// caller types them, and nothing writes them anywhere but the order's own processor record
// (FAILED.LOG keeps only the last four digits of a refused card number).

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "common/card_setup.h"
#include "common/system_config.h"

namespace paxly {

struct Store;

struct PaymentInfo {
  // Payment kind and outcome.
  bool PaidByCard = false;   // card entry was started in this checkout
  bool PaidByCheck = false;  // check entry was started; cleared when it is abandoned
  PaymentProcessor Processor = PaymentProcessor::kNone;  // the card type's, or CheckProcessor
  bool Confirmed = false;  // the caller confirmed the data of this checkout
  bool Aborted = false;    // QUIT typed as a name, or "A" at the confirmation question

  // Payer's data (card and check).
  std::string CardholderName;  // up to 30
  std::string PayerStreet;     // up to 30
  std::string PayerCity;       // up to 20
  std::string PayerState;      // trimmed
  std::string PayerZip;        // up to 15
  std::string PayerPhone;      // up to 14
  std::string PayerCountry;    // "USA" by default for a card; "USA" or "CANADA" for a check

  // Card data.
  std::string CardNumber;    // the accepted number, spaces and dashes removed; up to 20
  std::string CardTypeName;  // "AMEX", "Visa", "Mastercard", "Discover", "JCB", "Diners Club"
  std::string CardExpiry;    // MMYY as typed

  // Check data.
  bool BusinessCheck = false;  // else personal
  bool UsBank = false;         // else Canada
  bool UsesSsn = false;        // else driver's licence
  std::string CompanyName;
  std::string CheckFirstName;
  std::string CheckLastName;
  std::string JointFirstName;  // empty when the account is not joint
  std::string JointLastName;
  std::string CheckNumber;
  std::string RoutingNumber;
  std::string AccountNumber;
  std::string Ssn;
  std::string DriversLicense;  // the state followed by the licence number

  // Order data.
  double OrderTotal = 0.0;        // a Real6 in the processor files; set while the receipt is written
  std::string ExtraQuestionIds;   // the digits of the questions to ask, each once
  std::array<std::string, kExtraQuestionCount> ExtraAnswers{};  // [0] is question 1; up to 30 each
  std::string TransactionNumber;  // set when recording starts
  bool ShipToPresent = false;
  std::string ShipName;      // up to 30
  std::string ShipAddress1;  // up to 30
  std::string ShipAddress2;  // up to 30
  std::string ShipCity;      // up to 20
  std::string ShipState;     // up to 10
  std::string ShipZip;       // up to 10

  bool operator==(const PaymentInfo&) const = default;
};

// Every field back to its empty value: booleans false, strings empty, Processor none.
void ResetPaymentInfo(PaymentInfo& payment);

// The two screens that order recording calls back into, after the account changes are
// computed and before the first file is written. Checkout fills them in; the recorder only
// calls them.
struct RecordingScreens {
  std::function<void(Store&, PaymentInfo&)> ask_extra_questions;
  std::function<void(Store&, PaymentInfo&)> confirm_shipping_address;
};

}  // namespace paxly
