// Whole checkouts through the door: the caller tags an item in the demo store, pays, and
// goes through card or check entry to a confirmed or abandoned payment. The door runs under
// faketime ten times faster than real time, so the hints' pauses and the alarms pass quickly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/card_setup.h"
#include "common/item_files.h"
#include "common/shared_file.h"
#include "common/system_config.h"
#include "door/checkout/check_entry.h"
#include "tools/demo_store_visit.h"

namespace paxly::e2e {
namespace {

namespace fs = std::filesystem;

// Every file of the directory with its contents, the activity log left out.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().filename().string().starts_with("GUESTLOG")) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[fs::relative(e.path(), dir).string()] = text.str();
  }
  return files;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class CheckoutVisit : public DemoStoreVisit {
 protected:
  // Start, tag the silver membership, pay, and order it from the review.
  void ToCheckout() {
    StartToMenu();
    TagSilverMembership();
    before_ = Snapshot(door_.Dir());
    PayForTheBasket();
  }

  void ChoosePayment(char key) {
    ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
    EXPECT_TRUE(door_.WaitForCallerTextAt(14, 29, "[1] Pay with CREDIT CARD"));
    EXPECT_TRUE(door_.WaitForCallerTextAt(16, 29, "[2] Pay from CHECKING"));
    door_.TypeCaller(std::string(1, key));
  }

  // The custom processor's check notice and the three choices, up to the first name line.
  void StartCheck(char bank, char kind) {
    ASSERT_TRUE(door_.WaitForCallerText("using your CHECKING account."));
    EXPECT_TRUE(door_.WaitForCallerTextAt(7, 30, "Paxly Demo BBS"));
    ASSERT_TRUE(door_.WaitForCallerText("Check orders of the demo store"));
    door_.TypeCaller(" ");
    CheckKinds(bank, kind);
  }

  // The directory holds what it held before checkout, the activity log aside.
  void ExpectNoFileChanged() {
    const std::map<std::string, std::string> after = Snapshot(door_.Dir());
    EXPECT_EQ(after.size(), before_.size());
    for (const auto& [name, bytes] : after) {
      const auto was = before_.find(name);
      EXPECT_TRUE(was != before_.end() && was->second == bytes) << name << " changed";
    }
  }

  // No file the door wrote holds `secret` (the sysop's list of banned numbers may).
  void ExpectWrittenNowhere(const std::string& secret) {
    for (const auto& [name, bytes] : Snapshot(door_.Dir())) {
      if (name == "BADNUM.LST") continue;
      EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    }
    EXPECT_EQ(Log().find(secret), std::string::npos);
  }

  // A secret of the recorded order stands in the sysop's owner-only order log, from which
  // he charges the order, and in no other file the door wrote, grouped or not.
  void ExpectOnlyInTheOrderLog(const std::string& secret) {
    for (const auto& [name, bytes] : Snapshot(door_.Dir())) {
      std::string digits = bytes;
      std::erase_if(digits, [](char c) { return c == ' ' || c == '-'; });
      if (name != "PAXLY.LOG") {
        EXPECT_EQ(digits.find(secret), std::string::npos) << name;
        continue;
      }
      EXPECT_NE(digits.find(secret), std::string::npos) << name;
      EXPECT_EQ(std::filesystem::status(door_.PathOf(name)).permissions() &
                    std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
  }

  std::map<std::string, std::string> before_;
};

// ---- Cards -------------------------------------------------------------------------------

TEST_F(CheckoutVisit, ACardPaymentConfirmedShowsTheCardNotice) {
  ToCheckout();
  ChoosePayment('1');
  ASSERT_TRUE(door_.WaitForCallerTextAt(2, 5, "Card Holders Name"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(2, 63, "[Cards Accepted]"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(3, 64, "American Express"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(4, 64, "Discover Card"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 64, "Mastercard"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(6, 64, "Visa"));
  CardHolder();
  // A country typed as nothing is the USA: its zip and telephone forms.
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 5, "Credit Card #"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 29, "USA"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(7, 29, "43215-0000"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(8, 29, "(614) 555-0100"));
  door_.TypeCaller("4111-1111-1111-1111\r");
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 29, "4111111111111111 (Visa)"));
  // The expiry window: last month is refused, this one taken.
  Line(10, "Expiration Date", "1126\r");
  ASSERT_TRUE(door_.WaitForCallerText("INVALID EXPIRATION DATE check your card please"));
  Line(10, "Expiration Date", "1226\r");
  // Change line C before confirming.
  Confirm('n');
  ASSERT_TRUE(door_.WaitForCallerText("Change which line --"));
  door_.TypeCaller("c");
  Line(4, "City", "dublin\r");
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("IMPORTANT NOTICE"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(4, 5, "You have just made a purchase here on our system"));
  ASSERT_TRUE(door_.WaitForCallerTextAt(7, 31, "Paxly Demo BBS"));
  ASSERT_TRUE(door_.WaitForCallerText("Card orders of the demo store"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Selected Pay By Credit Card"));
  EXPECT_FALSE(door_.FileExists("failed.log"));
  // The order is recorded and the basket emptied.
  EXPECT_FALSE(door_.Caller().Contains("PAY FOR YOUR ORDER"));
  ExpectOnlyInTheOrderLog("4111111111111111");
}

TEST_F(CheckoutVisit, ThreeRefusedNumbersEndCardEntryAndEachIsInFailedLog) {
  door_.WriteFile("BADNUM.LST", "5555555555554444\r\n4111111111111111\r\n");
  ToCheckout();
  ChoosePayment('1');
  CardHolder();
  const char* refused[] = {"4111111111111112\r",      // wrong check digit
                           "3530111333300000\r",      // JCB, which the demo does not take
                           "4111 1111 1111 1111\r"};  // banned
  for (const char* number : refused) {
    Line(9, "Credit Card #", number);
    ASSERT_TRUE(door_.WaitForCallerText("We could not verify this number with any card that we accept."));
  }
  ASSERT_TRUE(WaitMenu());
  const std::string failed = door_.ReadFile("failed.log").value_or("");
  const std::string rule = "[=========================================================================]\r\n";
  EXPECT_EQ(failed,
            rule + "JOHN CALLER               Date: 12/22/26  Bad Number: ...1112\r\n" +
            rule + "JOHN CALLER               Date: 12/22/26  Bad Number: ...0000\r\n" +
            rule + "JOHN CALLER               Date: 12/22/26  Bad Number: *...1111\r\n");
  EXPECT_EQ(Count(Log(), "* Updated FAILED.LOG"), 3u);
  ExpectWrittenNowhere("411111111111111");
  ExpectWrittenNowhere("3530111333300000");
}

TEST_F(CheckoutVisit, AbortAtTheConfirmationRecordsNothing) {
  SilentFileProblemReporter reporter;
  SystemConfig system = LoadSystemConfig(door_.Dir(), reporter);
  system.EchoStars = "Y";
  SaveSystemConfig(door_.Dir(), system);
  ToCheckout();
  ChoosePayment('1');
  CardHolder();
  // Echoed as stars while typed, shown whole once accepted.
  Line(9, "Credit Card #", "5555555555554444");
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 29, "****************"));
  door_.TypeCaller("\r");
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 29, "5555555555554444 (Mastercard)"));
  Line(10, "Expiration Date", "0129\r");
  // What the caller types at a choice goes back to neither screen.
  ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
  door_.TypeCaller("\x1b]0;X\x07");
  ASSERT_TRUE(door_.WaitForCallerText("OOPS!"));
  Confirm('a');
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Aborted Order"));
  EXPECT_EQ(door_.CallerBytes().find("IMPORTANT NOTICE"), std::string::npos);
  for (const std::string* bytes : {&door_.CallerBytes(), &door_.ConsoleBytes()}) {
    EXPECT_EQ(bytes->find("]0;X"), std::string::npos);
    EXPECT_EQ(bytes->find("\x1b\b"), std::string::npos);  // the escape key sent back
  }
  ExpectNoFileChanged();
}

TEST_F(CheckoutVisit, ChangingTheNumberGivesThreeNewAttemptsAndKeepsTheOldOneWhenAllFail) {
  ToCheckout();
  ChoosePayment('1');
  CardHolder();
  Line(9, "Credit Card #", "378282246310005\r");
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 29, "378282246310005 (AMEX)"));
  Line(10, "Expiration Date", "0128\r");
  Confirm('n');
  ASSERT_TRUE(door_.WaitForCallerText("Change which line --"));
  door_.TypeCaller("h");
  for (int attempt = 0; attempt < 3; ++attempt) {
    Line(9, "Credit Card #", "378282246310006\r");
    ASSERT_TRUE(door_.WaitForCallerText("We could not verify this number"));
  }
  // The expiry is asked again after the number, and the number accepted before stands.
  Line(10, "Expiration Date", "0228\r");
  ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(9, 29, "378282246310005 (AMEX)"));
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("IMPORTANT NOTICE"));
  EXPECT_EQ(Count(door_.ReadFile("failed.log").value_or(""), "Bad Number: ...0006\r\n"), 3u);
}

TEST_F(CheckoutVisit, WithoutChecksCardEntryStartsAtOnce) {
  CardSetup card;
  card.VisaProcessor = PaymentProcessor::kDragon;
  SaveCardSetup(door_.Dir(), card);
  ToCheckout();
  ASSERT_TRUE(door_.WaitForCallerTextAt(2, 5, "Card Holders Name"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(3, 64, "Visa"));
  EXPECT_EQ(door_.CallerBytes().find("Pay with CREDIT CARD"), std::string::npos);
  // QUIT as the holder's name ends the checkout.
  door_.TypeCaller("quit\r");
  ASSERT_TRUE(WaitMenu());
  EXPECT_FALSE(Logged("Selected Pay By Credit Card"));
  ExpectNoFileChanged();
}

TEST_F(CheckoutVisit, ADroppedLineInTheMiddleOfCardEntryLeavesNoFileChanged) {
  ToCheckout();
  ChoosePayment('1');
  CardHolder();
  ASSERT_TRUE(door_.WaitForCallerTextAt(9, 5, "Credit Card #"));
  door_.TypeCaller("4111 1111");
  door_.DropCarrier();
  EXPECT_TRUE(door_.ExitsWith(0));
  ExpectNoFileChanged();
}

// Order recording calls back for the items' questions and the shipping address.
TEST_F(CheckoutVisit, TheQuestionsOfTheBasketAreAskedOnceAndTheShippingAddressConfirmed) {
  SilentFileProblemReporter reporter;
  SystemConfig system = LoadSystemConfig(door_.Dir(), reporter);
  system.ExtraQuestion[2] = "Shirt size";
  system.QuestionHelp[2] = "Which size do you wear: S, M, L, XL or XXL?";
  system.ExtraQuestion[5] = "Favourite colour";
  system.QuestionHelp[5] = "Say which colour you like best.";
  SaveSystemConfig(door_.Dir(), system);
  {
    SystemWaitClock clock;
    ItemFiles items(door_.Dir(), reporter, clock);
    ItemRecord shirt = items.ReadItem('A', 0);
    shirt.ExtraQuestions = "2 5 2";
    shirt.VerifyShipping = true;
    items.WriteItem('A', 0, shirt);
  }
  ToCheckout();
  ChoosePayment('1');
  CardHolder();
  Line(9, "Credit Card #", "4111111111111111\r");
  Line(10, "Expiration Date", "1227\r");
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("IMPORTANT NOTICE"));
  ASSERT_TRUE(door_.WaitForCallerText("Card orders of the demo store"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("The following question(s) are being asked"));
  Line(11, "Shirt size", "xl\r");
  Line(12, "Favourite colour", "green\r");
  // The question the item names twice is asked once: the shipping screen follows at once.
  ASSERT_TRUE(door_.WaitForCallerText("will require shipment."));
  ASSERT_TRUE(door_.WaitForCallerTextAt(10, 40, "JOHN CALLER"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(11, 40, "1 Main Street"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(13, 40, "Columbus"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(14, 40, "OH"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(15, 40, "43215-0000"));
  ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
  door_.TypeCaller("3");
  ASSERT_TRUE(door_.WaitForCallerText("RFD# or BOX or Apartment Number to ship to"));
  door_.TypeCaller("apt 4\r");
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 40, "Apt 4"));
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Presented Extra Questions"));
  EXPECT_TRUE(Logged("Confirmed Shipping Address"));
}

// ---- Checks ------------------------------------------------------------------------------

TEST_F(CheckoutVisit, AUsPersonalCheckWithAJointAccount) {
  ToCheckout();
  ChoosePayment('2');
  StartCheck('u', 'p');
  JointCheckHolders();
  // A routing number with a wrong check digit is explained and asked again.
  Line(12, "Routing Number", "011000016\r");
  ASSERT_TRUE(door_.WaitForCallerText("[PRESS ANY KEY TO CONTINUE]"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitUntil([&] { return !door_.Caller().Contains("[PRESS ANY KEY"); },
                              "the routing notice cleared"));
  Line(12, "Routing Number", "011000015\r");
  // An account number that begins with the check number is refused.
  Line(13, "Account Number", "1001234\r");
  ASSERT_TRUE(door_.WaitForCallerText("Your ACCOUNT number contains Your CHECK number Please VERIFY"));
  Line(13, "Account Number", "98765432\r");
  ASSERT_TRUE(door_.WaitForCallerText("Will you be using SSN or Drivers License [S/D] -->"));
  door_.TypeCaller("s");
  ASSERT_TRUE(door_.WaitForCallerText("By supplying us with your  drivers license number"));
  Line(14, "Social Security #", "627123456\r");
  ASSERT_TRUE(door_.WaitForCallerText("The number your entered is NOT a valid Social Security Number"));
  Line(14, "Social Security #", "123456789\r");
  ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(8, 29, "OH"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(9, 29, "43215-1234"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(10, 29, "(614) 555-0100"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(12, 29, "011000015"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(13, 29, "98765432"));
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("Your transaction is now complete.  You have paid"));
  ASSERT_TRUE(door_.WaitForCallerText("Check orders of the demo store"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Selected Pay By Check"));
  EXPECT_FALSE(Logged("Aborted CHECK entry"));
  EXPECT_FALSE(door_.Caller().Contains("PAY FOR YOUR ORDER"));
  ExpectOnlyInTheOrderLog("98765432");
  ExpectOnlyInTheOrderLog("123456789");
}

// The edges of check entry: the routing number's third and last attempt still counts; an
// account that ends with the check number behind leading zeros is refused with the check
// number marked in red where it stands; five characters are account number enough.
TEST_F(CheckoutVisit, TheLastRoutingAttemptAndTheAccountNumbersEdges) {
  ToCheckout();
  ChoosePayment('2');
  StartCheck('u', 'p');
  JointCheckHolders();
  for (int refused = 0; refused < kRoutingAttempts - 1; ++refused) {
    Line(12, "Routing Number", "011000016\r");
    ASSERT_TRUE(door_.WaitForCallerText("[PRESS ANY KEY TO CONTINUE]"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(door_.WaitUntil([&] { return !door_.Caller().Contains("[PRESS ANY KEY"); },
                                "the routing notice cleared"));
  }
  Line(12, "Routing Number", "011000015\r");
  Line(13, "Account Number", "00551001\r");
  // "1001" stands at the account's fifth character: columns 33 to 36 of the value.
  ASSERT_TRUE(door_.WaitUntil(
      [&] {
        const std::string marked = door_.Caller().TextAt(13, 33, 4);
        return marked == "1001" && door_.Caller().At(13, 33).PcFore() == 12 &&
               door_.Caller().At(13, 36).PcFore() == 12 && door_.Caller().At(13, 32).PcFore() != 12;
      },
      "the check number marked in red"));
  Line(13, "Account Number", "12345\r");
  ASSERT_TRUE(door_.WaitForCallerText("Will you be using SSN or Drivers License [S/D] -->"));
  EXPECT_FALSE(Logged("Aborted CHECK entry"));
}

TEST_F(CheckoutVisit, ACanadianBusinessCheckHasNoLineD) {
  ToCheckout();
  ChoosePayment('2');
  StartCheck('c', 'b');
  Line(2, "Company Name", "maple software ltd\r");
  Line(3, "First Name ONLY", "anne\r");
  Line(4, "Last Name ONLY", "tremblay\r");
  Line(6, "Street", "12 rue principale\r");
  Line(7, "City", "montreal\r");
  Line(8, "State", "Quebec\r");
  Line(9, "Zip Code", "H2X 1Y4\r");
  Line(10, "Telephone", "514 555 0100\r");
  Line(11, "Check Number", "2002\r");
  Line(12, "Routing Number", "00011-001\r");  // any three characters or more in Canada
  Line(13, "Account Number", "12345678\r");
  ASSERT_TRUE(door_.WaitForCallerText("Will you be using SSN or Drivers License [S/D] -->"));
  door_.TypeCaller("d");
  Line(14, "Drivers License #", "q1234567\r");
  ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(8, 29, "Quebec"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(9, 29, "H2X 1Y4"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(14, 29, "Q1234567"));  // no state in front
  Confirm('n');
  ASSERT_TRUE(door_.WaitForCallerText("Which Line would you like to change [A-M] ?"));
  door_.TypeCaller("d");  // a business check has no joint account line
  ASSERT_TRUE(door_.WaitForCallerText("OOPS!"));
  door_.TypeCaller("f");
  Line(7, "City", "quebec city\r");
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("Your transaction is now complete."));
  EXPECT_TRUE(door_.WaitForCallerTextAt(2, 5, "Your transaction is now complete."));
  door_.TypeCaller(" ");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Selected Pay By Check"));
  EXPECT_FALSE(Logged("Aborted CHECK entry"));
}

TEST_F(CheckoutVisit, QuitAsANameAbandonsCheckEntry) {
  ToCheckout();
  ChoosePayment('2');
  StartCheck('u', 'p');
  Line(2, "First Name ONLY", "john\r");
  Line(3, "Last Name ONLY", "quit\r");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(Logged("Aborted CHECK entry"));
  EXPECT_EQ(door_.CallerBytes().find("Your transaction is now complete."), std::string::npos);
  ExpectNoFileChanged();
}

}  // namespace
}  // namespace paxly::e2e
