/*
 * Takes the caller through paying by check: which bank, whether a check is at hand, personal or
 * business, then lines A to M on rows 2 to 14. EnterCheck runs the lines in a fixed order through
 * a small step helper, and every line writes into the shared PaymentInfo. A line that gives up
 * sets the abandoned flag, after which the remaining steps are skipped and EnterCheck returns
 * false. The order matters: the bank's country sets the rules for later lines, the check number is
 * needed to judge the account number, and the state goes in front of a US license number. Review
 * reuses the same line methods for corrections.
 */
#include "door/checkout/check_entry.h"

#include <algorithm>

#include "door/checkout/check_rules.h"
#include "door/checkout/entry_fields.h"
#include "door/checkout/notices.h"
#include "door/checkout/payer_rules.h"
#include "door/screen/text_utils.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// The transit symbol printed around a routing number at the foot of a check.
const std::string kTransitSymbol = "\xDD|#########\xDD|";

// The line methods return nothing; they report giving up through abandoned alone. The value that
// was typed may already be stored by then, so the payment's check fields mean something only when
// EnterCheck returns true.
struct CheckEntry {
  Store& store;
  PaymentInfo& payment;
  bool abandoned = false;

  bool Us() const { return payment.UsBank; }
  void Abandon() { abandoned = true; }

  char ChooseKey(int row, std::string_view hint, std::string_view prompt,
                 std::initializer_list<std::pair<int, std::string_view>> highlights,
                 std::string_view keys);
  void AbortBox(std::string_view word);
  void ClearAbortBox();

  // The lines, in their order. QUIT in a name, street or city line abandons (AskName).
  std::string AskName(const EntryLine& line);
  void EnterCompany();
  void EnterFirstName();
  void EnterLastName();
  void EnterJointFirst();
  void EnterJointLast();
  void EnterStreet();
  void EnterCity();
  void EnterState();
  void EnterZip();
  void EnterPhone();
  void EnterCheckNumber();
  void EnterRoutingNumber();
  void EnterAccountNumber();
  void ChooseIdentification();
  void EnterIdentification();
  void EnterSsn();
  void EnterLicense();
  void Review();

  void RoutingNotice();
  void CheckNumberNotice();
  void ConsentBox();
};

// Shows a hint and a prompt, then waits for one of the given keys. The highlight columns are
// screen columns, not positions in the prompt: the prompt starts at column 5, so "US" at position
// 10 of the bank question is repainted at column 15. Rewording a prompt means counting its
// highlights again.
char CheckEntry::ChooseKey(int row, std::string_view hint, std::string_view prompt,
                           std::initializer_list<std::pair<int, std::string_view>> highlights,
                           std::string_view keys) {
  Screen& s = store.screen;
  s.FlashHint(hint);
  ColoredAt(store, 5, row, 15, 0, prompt);
  for (const auto& [column, text] : highlights) ColoredAt(store, column, row, 14, 0, text);
  // The key is read directly behind the prompt, whatever its length.
  const int column = 5 + static_cast<int>(prompt.size());
  const char key = static_cast<char>(s.PickKey(CharSet::Of(keys), false, true, column, row, 14, 0));
  store.io.SetColor(15, 0);
  return key;
}

// Tells the caller which word quits the current lines. It has to match what those lines test for,
// so EnterCheck swaps or clears it as the lines go by.
void CheckEntry::AbortBox(std::string_view word) {
  store.screen.DrawBox(65, 77, 2, 5, 15, 4, kBoxDoubleTop, "", false);
  TextAt(store, 67, 3, "Type");
  TextAt(store, 67, 4, "To Abort!");
  std::string padded(word);
  // Pads a short word on the left, so "0" becomes "  0" and does not stick to the word "Type"
  // before it.
  if (padded.size() < 3) padded.insert(0, 3 - padded.size(), ' ');
  ColoredAt(store, 72, 3, 14, 4, padded);
  store.io.SetColor(15, 0);
}

void CheckEntry::ClearAbortBox() {
  store.io.SetColor(15, 0);
  // Clears columns 65 to 79 of rows 2 to 6, one row more than the box takes up.
  for (int row = 6; row >= 2; --row) store.screen.ClearSpan(65, row, 15);
}

std::string CheckEntry::AskName(const EntryLine& line) {
  const std::string typed = TrimRight(AskLine(store, line));
  // The flag is raised but the text is still returned and stored, so the caller of a line method
  // must look at abandoned, not at the field.
  if (IsQuit(typed)) Abandon();
  return typed;
}

void CheckEntry::EnterCompany() {
  payment.CompanyName = AskName({2, 'A', "Company Name", "Enter company name as it appears on check)",
                                 NameChars(), 30, 4});
}

void CheckEntry::EnterFirstName() {
  // A business check has the company on line A, which moves the signer's first name down to row 3,
  // line B. Review has to call the methods by the same mapping.
  const bool business = payment.BusinessCheck;
  payment.CheckFirstName = AskName(
      {business ? 3 : 2, business ? 'B' : 'A', "First Name ONLY",
       business ? "Enter your FIRST NAME [middle initial if used] as AUTHORIZED SIGNER"
                : "Enter your FIRST NAME [middle initial if used] as it appers on the check",
       NameChars(), 30, 2});
}

void CheckEntry::EnterLastName() {
  const bool business = payment.BusinessCheck;
  payment.CheckLastName =
      AskName({business ? 4 : 3, business ? 'C' : 'B', "Last Name ONLY",
               business ? "Enter your LAST NAME only as AUTHORIZED SIGNER"
                        : "Enter your LAST NAME ONLY as it appears on the check",
               NameChars(), 30, 2});
}

// The joint names exist only on a personal check; on a business one the signer's last name takes
// this row and row 5 stays empty.
void CheckEntry::EnterJointFirst() {
  payment.JointFirstName = AskName(
      {4, 'C', "First Name ONLY", "Enter FIRST NAME of second party if a joint account [ENTER = NOT]",
       NameChars(), 30, 0});
}

void CheckEntry::EnterJointLast() {
  payment.JointLastName = AskName(
      {5, 'D', "Last Name ONLY", "Enter LAST NAME of second party if a joint account [ENTER = NOT]",
       NameChars(), 30, 0});
}

void CheckEntry::EnterStreet() {
  payment.PayerStreet = AskName({6, 'E', "Street", "Enter your STREET ADDRESS (Your MAILING ADDRESS)",
                                 FreeChars(), 30, 4});
}

void CheckEntry::EnterCity() {
  payment.PayerCity = AskName({7, 'F', "City", "Enter your CITY only  (NOT YOUR STATE PLEASE)",
                               FreeChars(), 20, 2});
}

void CheckEntry::EnterState() {
  const std::string typed = TrimRight(AskLine(
      store, {8, 'G', "State",
              Us() ? "Enter your 2 character STATE.  Example: PA = Pennsylvania  OH = Ohio"
                   : "Please enter your STATE or PROVINCE.",
              Us() ? LetterChars() : FreeChars(), Us() ? 2 : 20, 2}));
  // Only a US state is put in upper case; a province is kept as typed, up to 20 characters.
  payment.PayerState = Us() ? UpperCase(typed) : typed;
  ShowValue(store, 8, payment.PayerState);
}

void CheckEntry::EnterZip() {
  const std::string typed = TrimRight(AskLine(
      store, {9, 'H', "Zip Code",
              Us() ? "Enter your ZIP CODE please.   This format #####-####"
                   : "Enter your POSTAL CODE please.",
              Us() ? ZipChars() : FreeChars(), Us() ? 10 : 15, 1}));
  // Compared before NormalZip gets the text, so the quit answer is recognised exactly as it was
  // typed.
  if (typed == "0") Abandon();
  payment.PayerZip = NormalZip(typed, Us(), Us());
  ShowValue(store, 9, payment.PayerZip);
}

void CheckEntry::EnterPhone() {
  payment.PayerPhone = AskLine(
      store, {10, 'I', "Telephone",
              "Enter your TELEPHONE NUMBER - DAYTIME Voice only including area code.",
              FreeChars(), 14, 1, Us() ? FieldInput::kPhone : FieldInput::kText});
}

void CheckEntry::EnterCheckNumber() {
  payment.CheckNumber = TrimRight(
      AskLine(store, {11, 'J', "Check Number", "Enter your Check Number", CharSet::Digits(), 10, 1}));
  // Only a single 0 quits; a check number with leading zeros is kept as it is, and
  // EnterAccountNumber strips them for its comparison display.
  if (payment.CheckNumber == "0") Abandon();
}

// Explains where on the check the routing number stands and waits for a key. The box covers rows
// 14 to 19, below the routing line itself, and those rows hold nothing yet on the first pass.
void CheckEntry::RoutingNotice() {
  Screen& s = store.screen;
  s.AlarmBells();
  s.DrawBox(4, 75, 14, 19, 15, 4, kBoxDoubleTop, "", true);
  TextAt(store, 6, 15, "We are sorry, but we can NOT identify this number as a valid ROUTING");
  TextAt(store, 6, 16, "number. Please look carefully at your check and type the number that");
  TextAt(store, 6, 17, "appears between two symbols that look similar to this. " + kTransitSymbol);
  TextAt(store, 6, 18, "It will be the first group of 9 numbers. < NOT YOUR ACCOUNT NUMBER>");
  ColoredAt(store, 8, 14, 14, 4, "[PRESS ANY KEY TO CONTINUE]");
  s.WaitAnyKey();
  s.ClearRows(20, 14);
}

void CheckEntry::EnterRoutingNumber() {
  const std::string hint =
      Us() ? "Enter 9 digit routing number. 1st. group of 9 numbers EX: " + kTransitSymbol
           : "Enter your banks routing number (NOT YOUR ACCOUNT NUMBER).";
  // US numbers are digits only and nine long; for a Canadian bank the line takes up to 15 free
  // characters.
  const EntryLine line{12, 'K', "Routing Number", hint,
                       Us() ? CharSet::Digits() : FreeChars(), Us() ? 9 : 15, Us() ? 9 : 3};
  for (int attempt = 1; attempt <= kRoutingAttempts; ++attempt) {
    store.screen.ClearSpan(kBlankColumn, 12, 12);
    payment.RoutingNumber = UpperCase(TrimRight(AskLine(store, line)));
    ShowValue(store, 12, payment.RoutingNumber);
    // The validity test applies to US banks only. A Canadian number is accepted on the first try,
    // so the loop repeats for US numbers alone.
    if (!Us() || IsValidRoutingNumber(payment.RoutingNumber)) return;
    RoutingNotice();
  }
  // Reached once every attempt has failed, each with its own notice already shown.
  Abandon();
}

void CheckEntry::CheckNumberNotice() {
  Screen& s = store.screen;
  s.DrawBox(4, 75, 14, 19, 15, 4, kBoxDoubleTop, "", true);
  TextAt(store, 6, 15, "We are sorry. It appears that the check number that you are using is");
  TextAt(store, 6, 16, "part of your account number.   This transaction can not be completed");
  TextAt(store, 6, 17, "if this is the case. The best thing would be for you to pick another");
  TextAt(store, 6, 18, "check number to use on this purchase.  Thanks for you patience!!!   ");
  ColoredAt(store, 8, 14, 14, 4, "[PRESS ANY KEY TO CONTINUE]");
  s.WaitAnyKey();
  s.ClearRows(20, 14);
}

// Repeats until the account number no longer contains the check number. An account number that
// swallows the check number suggests the caller copied too much from the foot of the check.
void CheckEntry::EnterAccountNumber() {
  Screen& s = store.screen;
  const EntryLine line{13, 'L', "Account Number",
                       "Enter account number (DO NOT INCLUDE ROUTING NUMBER or CHECK NUMBER)",
                       CharSet::Digits() | LetterChars(), 15, 1};
  int attempts = 0;
  for (;;) {
    // The first two answers are judged normally; the third round asks for another check number
    // first. The counter then restarts at 1 for the answer that follows, so one more refusal is
    // allowed before the notice comes again.
    if (++attempts == 3) {
      // Twice refused: the check number itself is the likelier mistake.
      CheckNumberNotice();
      s.ClearSpan(kBlankColumn, 11, 20);
      EnterCheckNumber();
      s.ClearSpan(kBlankColumn, 13, 20);
      attempts = 1;
      // The new check number may have been 0, the quit answer, and the account number must not be
      // asked after that.
      if (abandoned) return;
    }
    payment.AccountNumber = UpperCase(TrimRight(AskLine(store, line)));
    ShowValue(store, 13, payment.AccountNumber);
    // There is no separate test for "0" on this line: any answer shorter than
    // kShortestAccountNumber gives up the check.
    if (payment.AccountNumber.size() < kShortestAccountNumber) {
      Abandon();
      return;
    }
    const std::optional<std::size_t> at =
        CheckNumberPosition(payment.AccountNumber, payment.CheckNumber);
    if (!at) return;
    std::string check = payment.CheckNumber;
    // Zeros are dropped at both ends for the display, so check number 0012300 is painted as 123.
    // The colour lands on the right digits only if CheckNumberPosition reports where this
    // shortened text begins; with position 2 it starts two columns into the value.
    check.erase(0, check.find_first_not_of('0'));
    check.erase(check.find_last_not_of('0') + 1);
    ColoredAt(store, kValueColumn + static_cast<int>(*at), 13, 12, 0, check);
    s.FlashHint("Your ACCOUNT number contains Your CHECK number Please VERIFY");
    s.AlarmBells();
    s.FlashHint("Your ACCOUNT number contains Your CHECK number Please VERIFY");
    s.ClearSpan(kBlankColumn, 13, 20);
  }
}

// Covers rows 15 to 20, just below line M on row 14, so the consent text is visible while the
// identification is typed.
void CheckEntry::ConsentBox() {
  store.screen.DrawBox(4, 75, 15, 20, 15, 1, kBoxDoubleTop, "", false);
  TextAt(store, 6, 16, "By supplying us with your  drivers license number or social security");
  TextAt(store, 6, 17, "number you're securing this transaction & agreeing that this is your");
  TextAt(store, 6, 18, "account. You're initiating this transaction and requesting your bank");
  TextAt(store, 6, 19, "to honor it as entered. Also that you are at least 18 years of age..");
  store.io.SetColor(15, 0);
}

void CheckEntry::ChooseIdentification() {
  payment.UsesSsn = false;
  const char key = ChooseKey(
      16, "We need either your SSN or your DRIVERS LICENSE NUMBER for identification",
      "Will you be using SSN or Drivers License [S/D] --> ", {}, "SD");
  // The question stood on row 16, which the consent box uses next.
  store.screen.ClearSpan(5, 16, 70);
  payment.UsesSsn = key == 'S';
}

// Uses the choice already made in UsesSsn, so changing line M from Review asks for the same kind
// of identification again without offering the other one.
void CheckEntry::EnterIdentification() {
  ConsentBox();
  if (payment.UsesSsn) {
    EnterSsn();
  } else {
    EnterLicense();
  }
  // Runs after either kind, also when the caller gave up, so the consent text never stays behind
  // on the screen.
  store.screen.ClearRows(20, 15);
}

void CheckEntry::EnterSsn() {
  Screen& s = store.screen;
  const EntryLine line{14, 'M', "Social Security #",
                       "Enter your Social Security Number as Proof of ID  [0 = QUIT]",
                       CharSet::Digits(), 9, 1};
  for (int attempt = 1; attempt <= kSsnAttempts; ++attempt) {
    payment.Ssn = TrimRight(AskLine(store, line));
    // True for an empty answer and for zeros only, so "0" and "000000000" both quit.
    if (payment.Ssn.find_first_not_of('0') == std::string::npos) {
      Abandon();
      return;
    }
    if (IsValidSsn(payment.Ssn)) return;
    s.FlashHint("The number your entered is NOT a valid Social Security Number");
    s.AlarmBells();
    s.FlashHint("The number your entered is NOT a valid Social Security Number");
    store.io.Pause(3000);
    // Wipes the refused number before the next try, after a pause of 3000 that leaves time to read
    // the message.
    s.ClearSpan(kBlankColumn, 14, 20);
  }
  Abandon();
}

void CheckEntry::EnterLicense() {
  const std::string typed = TrimRight(AskLine(
      store, {14, 'M', "Drivers License #",
              "Enter your Drivers License Number as proof of ID   [0 = Quit]",
              CharSet::Digits() | LetterChars(), 20, 1}));
  if (typed == "0") Abandon();
  // For a US bank the state goes in front, so 12345678 from PA is stored as PA12345678. The state
  // line must therefore have been filled in before this one.
  payment.DriversLicense = Us() ? payment.PayerState + typed : typed;
  ShowValue(store, 14, payment.DriversLicense);
}

void CheckEntry::Review() {
  const bool business = payment.BusinessCheck;
  // Stops on either flag: typing the quit word while changing a line sets abandoned, and the loop
  // must not ask for confirmation after that.
  while (!abandoned && !payment.Aborted) {
    const char answer = AskConfirmation(
        store, "Check the Info. [Y = it's OK]  [N = Not]  [A = Abort]",
        "Is Info. correct [Y/N/A]", "ANY", 35);
    if (answer == 'Y') return;
    if (answer == 'A') {
      payment.Aborted = true;
      // Both flags are set, because Aborted is for the caller of EnterCheck while abandoned is
      // what makes EnterCheck itself return false.
      Abandon();
      return;
    }
    const char line = AskConfirmation(store, "Which Line would you like to change [A-M] ?",
                                      "Change which line --",
                                      business ? "ABCEFGHIJKLM" : "ABCDEFGHIJKLM", 37);
    // Line A stands on row 2, so 'G' gives 6 + 2 = 8, the row EnterState uses.
    const int row = line - 'A' + 2;
    // The old value goes entirely, a Canadian province or postal code included.
    int blank = line <= 'D' ? 31 : line <= 'F' ? 25 : line == 'G' ? 3 : line == 'H' ? 11 : 20;
    // One column more than the input width: 2 or 20 characters for the state make 3 or 21, and for
    // the zip line below 10 or 15 make 11 or 16.
    if (line == 'G') blank = std::max(blank, Us() ? 3 : 21);
    if (line == 'H') blank = std::max(blank, Us() ? 11 : 16);
    store.screen.ClearSpan(kBlankColumn, row, blank);
    switch (line) {
      // The first three letters mean different fields on the two kinds of check; from E on they
      // are the same.
      case 'A': business ? EnterCompany() : EnterFirstName(); break;
      case 'B': business ? EnterFirstName() : EnterLastName(); break;
      case 'C': business ? EnterLastName() : EnterJointFirst(); break;
      case 'D': EnterJointLast(); break;
      case 'E': EnterStreet(); break;
      case 'F': EnterCity(); break;
      case 'G': EnterState(); break;
      case 'H': EnterZip(); break;
      case 'I': EnterPhone(); break;
      case 'J': EnterCheckNumber(); break;
      case 'K': EnterRoutingNumber(); break;
      case 'L': EnterAccountNumber(); break;
      case 'M': EnterIdentification(); break;
      default: break;
    }
  }
}

}  // namespace

bool EnterCheck(Store& store, PaymentInfo& payment) {
  CheckEntry e{store, payment};
  Screen& s = store.screen;
  payment.PaidByCheck = true;
  EntryScreenFrame(store);

  s.DrawBox(6, 74, 3, 9, 15, 1, kBoxDoubleTop, "", true);
  TextAt(store, 8, 4, "We need to know whether your check is from a US or Canadian bank!");
  TextAt(store, 8, 6, "  Please type a 'U' if the bank is located in the United States!");
  TextAt(store, 8, 7, "       Please type a 'C' if the bank is located in Canada!");
  ColoredAt(store, 8, 8, 14, 1, "     All Canadian transactions will be charged in US Dollars ");
  store.io.SetColor(15, 0);
  const char bank = e.ChooseKey(12, "We need to know if this is a [U]S or [C]anada check!",
                                "Is this a US or Canada check [U/C] --> ",
                                {{15, "US"}, {21, "Canada"}, {35, "U"}, {37, "C"}}, "UC");
  // Decided before any line is asked, since Us() picks the hints, allowed characters, widths and
  // tests of the later lines. It also fixes the country, which has no line of its own here.
  payment.UsBank = bank == 'U';
  payment.PayerCountry = payment.UsBank ? "USA" : "CANADA";
  s.ClearRows(12, 2);

  const char ready = e.ChooseKey(12, "Make sure you have a blank check to get your bank information from",
                                 "Do you have a check ready? [Y/N] --> ", {{33, "Y"}, {35, "N"}},
                                 "YN");
  s.ClearRows(12, 12);
  // Without a check at hand the numbers at its foot cannot be given, so the entry ends before the
  // first line.
  if (ready == 'N') {
    NotReadyNotice(store);
    return false;
  }
  const char kind = e.ChooseKey(
      12, "We need to know if you are using a personal or business checking account",
      "Is this a Personal or Business check [P/B] --> ", {{43, "P"}, {45, "B"}}, "PB");
  s.ClearRows(12, 12);
  e.abandoned = false;
  e.AbortBox("QUIT");

  payment.BusinessCheck = kind == 'B';
  // Takes a line method by pointer and runs it only while the entry is still alive. This lets the
  // sequence below read as a plain list without a test after each line.
  const auto step = [&e](void (CheckEntry::*field)()) {
    if (!e.abandoned) (e.*field)();
  };
  if (payment.BusinessCheck) {
    step(&CheckEntry::EnterCompany);
    step(&CheckEntry::EnterFirstName);
    step(&CheckEntry::EnterLastName);
  } else {
    step(&CheckEntry::EnterFirstName);
    step(&CheckEntry::EnterLastName);
    step(&CheckEntry::EnterJointFirst);
    step(&CheckEntry::EnterJointLast);
  }
  step(&CheckEntry::EnterStreet);
  step(&CheckEntry::EnterCity);
  // The state line has no quit word, so the box goes away for it and comes back with "0" for the
  // zip code. The same exchange is made around the telephone and routing lines.
  if (!e.abandoned) e.ClearAbortBox();
  step(&CheckEntry::EnterState);
  if (!e.abandoned) e.AbortBox("0");
  step(&CheckEntry::EnterZip);
  if (!e.abandoned) e.ClearAbortBox();
  step(&CheckEntry::EnterPhone);
  if (!e.abandoned) e.AbortBox("0");
  step(&CheckEntry::EnterCheckNumber);
  if (!e.abandoned) e.ClearAbortBox();
  step(&CheckEntry::EnterRoutingNumber);
  if (!e.abandoned) e.AbortBox("0");
  // Comes after the check number because the two are compared, and the box with "0" stays up from
  // here through the identification.
  step(&CheckEntry::EnterAccountNumber);
  step(&CheckEntry::ChooseIdentification);
  step(&CheckEntry::EnterIdentification);
  if (!e.abandoned) e.ClearAbortBox();
  step(&CheckEntry::Review);

  // Every way of giving up meets here, whether a quit word, too many refused numbers or A in the
  // review, and leaves one common log line.
  if (e.abandoned) {
    payment.PaidByCheck = false;
    store.Log("Aborted CHECK entry");
    return false;
  }
  CheckCompletionNotice(store, payment);
  return true;
}

}  // namespace paxly
