/*
 * Fills the store records and the payment so that a test begins with a complete order and changes
 * just what it is about. The constructor sets up the board, the caller's account and the basket;
 * the test then calls CardOrder or CheckOrder to fill payment_. Neither call clears the payment
 * first, so fields of an earlier order stay unless overwritten. Neither sets OrderTotal or
 * TransactionNumber, so a test that calls a record builder directly supplies them where they
 * matter.
 */
#pragma once
// Test support: the two orders the golden tests record on 22 December 2026 at 02:10:00,
// node 7, for the caller John Doe of a Wildcat 3.xx board visited locally (so the upgrade
// lines appear and no node file is touched).
//   CardOrder():  a Visa card through Dragon, two basket lines, one extra question.
//   CheckOrder(): a joint personal check through ATS, shipped to another address.

#include <string>
#include <vector>

#include "door/record/record_fixture.h"

namespace paxly::testing {

// `lines`, each ended in CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Fills with blanks up to `width`, like a fixed-width input field. The max keeps a longer text
// whole, since resize alone would cut it.
inline std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

class OrderFixture : public RecordFixture {
 protected:
  OrderFixture() {
    caller_.FirstName = "John";
    SystemConfig& system = records_.system;
    system.SysopName = "Joe Sysop";
    system.BbsName = "The Test BBS";
    system.StateCode = "PA";
    system.SalesTaxRate = 0.06;
    state_.WorkingTaxRate = 0.06;
    system.ReceiptConference = "12";
    system.LastchgConference = "3";
    // The index is the digit that ExtraQuestionIds uses to name the question, so these two slots
    // must match the ids "2" and "25" below.
    system.ExtraQuestion[2] = "Shirt size";
    system.ExtraQuestion[5] = "How did you hear of us";
    records_.preferences.LastchgName = "SYSOP JOE";
    records_.preferences.FormFeedAfterLastchg = true;
    records_.card.DragonBbsCode = "AB12";
    records_.card.AtsCode = "XY789";
    records_.card.AtsInitials = "JS";
    records_.card.AtsMerchant = {"Test BBS Sales", "PO Box 1", "Erie, PA 16501",
                                 "Voice 814-555-0100"};
    state_.Wildcat3 = true;
    state_.LocalVisit = true;
    records_.system.BbsType = '3';
    account_.profile = account_.short_profile = "BRONZE";
    account_.expiry_date = "12/01/98";
    account_.birth_date = "05/04/70";
    // Must agree with the birth date above and the test's day: 4 May 1970 to December 2026 is 56
    // years. The order header prints the two side by side.
    state_.CallerAge = 56;

    // Gold costs 25.00 and is taxed, 1.50 at 6%. The shirts are untaxed: 2 x 9.95 = 19.90, plus 2
    // x 3.00 = 6.00 because the extra charge is per unit. A payer in PA therefore owes 52.40.
    BasketLine gold;
    gold.Description = "Gold membership";
    gold.Quantity = 1;
    gold.QuantityValue = 1;
    gold.UnitCost = 25.00;
    gold.Taxable = true;
    gold.ChangeProfile = true;
    gold.NewProfile = "SILVER";
    gold.UpgradePriority = 1;
    gold.ExpireDays = 30;
    gold.ExtraQuestions = "2";
    BasketLine shirt;
    shirt.Description = "T-shirt";
    shirt.Quantity = 2;
    shirt.QuantityValue = 2;
    shirt.UnitCost = 9.95;
    shirt.ExtraCharge = 3.00;
    shirt.ExtraChargePerUnit = true;
    shirt.VerifyShipping = true;
    basket_.Lines[0] = gold;
    basket_.Lines[1] = shirt;
    basket_.LineCount = 2;
  }

  void CardOrder() {
    PaymentInfo& p = payment_;
    p.PaidByCard = true;
    p.Processor = PaymentProcessor::kDragon;
    p.Confirmed = true;
    // Padded fields let the tests show where the texts and records trim, as with the city before
    // its comma.
    p.CardholderName = Padded("John Q Doe", 30);
    p.PayerStreet = Padded("12 Main St", 30);
    p.PayerCity = Padded("Pittsburgh", 20);
    // The same state as the board's, which makes the sales tax apply; CheckOrder uses OH to leave
    // it out.
    p.PayerState = "PA";
    p.PayerZip = Padded("15213", 10);
    p.PayerPhone = "(412) 555-1234";
    p.PayerCountry = "USA";
    p.CardNumber = "4111111111111111";
    p.CardTypeName = "Visa";
    p.CardExpiry = "0528";
    p.ExtraQuestionIds = "2";
    p.ExtraAnswers[0] = Padded("XL", 30);
  }

  void CheckOrder() {
    PaymentInfo& p = payment_;
    p.PaidByCheck = true;
    p.Processor = PaymentProcessor::kAts;
    p.Confirmed = true;
    p.UsBank = true;
    p.UsesSsn = true;
    p.CheckFirstName = "Mary";
    p.CheckLastName = "Doe";
    p.JointFirstName = "John";
    p.JointLastName = "Doe";
    p.PayerStreet = "12 Main St";
    p.PayerCity = Padded("Columbus", 20);
    p.PayerState = "OH";
    // A nine-digit zip, from which the ATS record keeps "43215".
    p.PayerZip = Padded("43215-1234", 10);
    p.PayerPhone = "(614) 555-9876";
    p.PayerCountry = "USA";
    p.CheckNumber = "1043";
    p.RoutingNumber = "044000037";
    p.AccountNumber = "123456789012";
    p.Ssn = "123456789";
    // Answers go by position in this string, not by question number: the first answer belongs to
    // question 2 and the second to question 5.
    p.ExtraQuestionIds = "25";
    p.ExtraAnswers[0] = Padded("M", 30);
    p.ExtraAnswers[1] = Padded("A friend", 30);
    p.ShipToPresent = true;
    p.ShipName = Padded("Mary Doe", 30);
    p.ShipAddress1 = Padded("400 Oak Ave", 30);
    p.ShipAddress2 = Padded("Apt 2", 30);
    p.ShipCity = Padded("Dayton", 20);
    p.ShipState = "OH";
    p.ShipZip = "45402";
  }
};

}  // namespace paxly::testing
