#include "door/checkout/card_entry.h"

#include <fstream>

#include "common/regular_file.h"
#include "common/dos_path.h"
#include "door/checkout/card_number.h"
#include "door/checkout/entry_fields.h"
#include "door/checkout/expiry.h"
#include "door/checkout/notices.h"
#include "door/checkout/payer_rules.h"
#include "door/screen/text_utils.h"
#include "door/store/run_door.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// The old value of each line A..I is blanked over this many columns from kBlankColumn.
constexpr int kCardBlankWidths[9] = {31, 31, 25, 20, 3, 11, 20, 30, 8};

// Holds references only, so the store and the payment must outlive it. There is no other state:
// what was entered so far is read back from the payment.
struct CardEntry {
  Store& store;
  PaymentInfo& payment;

  bool Usa() const { return payment.PayerCountry == "USA"; }

  void PaintScreen();
  // Line A; false when the caller typed QUIT.
  bool EnterName(bool test_brand);
  void EnterStreet();
  void EnterCity();
  void EnterCountry();
  void EnterState();
  void EnterZip();
  void EnterPhone();
  bool EnterCardNumber();
  void EnterExpiry();
  void ConfirmationLoop();
};

void CardEntry::PaintScreen() {
  EntryScreenFrame(store);
  const AcceptedPayments a = AcceptedKinds(store.records.card);
  const std::pair<bool, const char*> kinds[] = {
      {a.Amex, "American Express"}, {a.Discover, "Discover Card"}, {a.Jcb, "JCB"},
      {a.Mastercard, "Mastercard"},  {a.Visa, "Visa"},              {a.Diners, "Diners Club"},
  };
  // The accepted kinds are counted before drawing because the box height depends on them. With
  // four kinds the frame runs from row 2 to row 7 and the names fill rows 3 to 6.
  int count = 0;
  for (const auto& k : kinds) count += k.first ? 1 : 0;
  store.screen.DrawBox(62, 80, 2, 3 + count, 14, 1, kBoxDoubleTop, "Cards Accepted", false);
  int row = 3;
  for (const auto& k : kinds) {
    if (k.first) ColoredAt(store, 64, row++, 15, 1, k.second);
  }
  store.io.SetColor(15, 0);
}

// Loops until a name is taken or QUIT is typed. QUIT sets Aborted here, so callers only have to
// stop when they get false.
bool CardEntry::EnterName(bool test_brand) {
  const EntryLine line{2, 'A', "Card Holders Name",
                       "PERSONS name as it appears on credit card (Type Quit to abort order!)",
                       NameChars(), 30, 4};
  Screen& s = store.screen;
  for (;;) {
    s.FlashHint(line.hint);
    ColoredAt(store, 49, 22, 14, 4, "Type QUIT to abort order!");
    ColoredAt(store, 54, 22, 143, 4, "QUIT");
    store.io.SetColor(15, 0);
    const std::string name = ReadLine(store, line);
    if (IsQuit(name)) {
      payment.Aborted = true;
      return false;
    }
    // The brand test applies to the first pass only. From ConfirmationLoop test_brand is false, so
    // a name that happens to be part of a brand name can still be entered there.
    if (!test_brand || !IsCardBrandName(name)) {
      payment.CardholderName = name;
      return true;
    }
    // A card's brand where the holder's name belongs: show what is wanted instead.
    s.ClearSpan(kValueColumn, 2, 27);
    ColoredAt(store, kValueColumn, 2, 12, 0, "Firstname Lastname");
    s.AlarmBells();
    // The example stays up for a moment and is then cleared, so the next answer is typed on an
    // empty line.
    store.io.Pause(500);
    store.io.SetColor(15, 0);
    s.ClearSpan(kValueColumn, 2, 27);
  }
}

void CardEntry::EnterStreet() {
  payment.PayerStreet = AskLine(store, {3, 'B', "Street",
                                        "Enter your STREET ADDRESS (Your MAILING ADDRESS)",
                                        FreeChars(), 30, 5});
}

void CardEntry::EnterCity() {
  payment.PayerCity = AskLine(store, {4, 'C', "City",
                                      "Enter your CITY only  (NOT YOUR STATE PLEASE)",
                                      FreeChars(), 20, 3});
}

// Does by hand what the other lines leave to AskLine, because "USA" has to stand dimmed in the
// field before typing starts.
void CardEntry::EnterCountry() {
  const EntryLine line{5, 'D', "Country",
                       "[IMPORTANT] Enter your COUNTRY please.  Press enter for USA.",
                       LetterChars(), 20, 0};
  store.screen.FlashHint(line.hint);
  store.screen.FieldLabel(line.row, 1, line.key, line.label);
  ColoredAt(store, kValueColumn, line.row, 8, 0, "USA");
  // Drawing the default moved the cursor behind it; typing must start on its first letter and
  // overwrite it.
  store.io.MoveCursor(kValueColumn, line.row);
  const std::string typed = store.screen.InputField(line.allowed, line.width, 0, 11, 0);
  MarkLineDone(store, line.row);
  payment.PayerCountry = NormalCountry(typed);
  // The stored country can be shorter than what was typed, so trailing spaces wipe the leftover
  // letters from the screen. They are not stored.
  ShowValue(store, line.row, payment.PayerCountry + std::string(15, ' '));
}

void CardEntry::EnterState() {
  const std::string typed = AskLine(
      store, {6, 'E', "State", "Enter your STATE.  Example: PA = Pennsylvania  OH = Ohio",
              LetterChars(), Usa() ? 2 : 3, 2});
  payment.PayerState = UpperCase(TrimRight(typed));
  // Shown again because the stored value is upper case and the typed one may not be.
  ShowValue(store, 6, payment.PayerState);
}

void CardEntry::EnterZip() {
  const bool usa = Usa();
  const std::string typed =
      AskLine(store, {7, 'F', "Zip Code", "Enter your ZIP CODE please.   This format #####-####",
                      usa ? ZipChars() : FreeChars(), 10, 3});
  payment.PayerZip = NormalZip(typed, usa, true);
  ShowValue(store, 7, payment.PayerZip);
}

void CardEntry::EnterPhone() {
  const bool usa = Usa();
  const std::string typed =
      AskLine(store, {8, 'G', "Telephone", "Enter your VOICE TELEPHONE NUMBER including area code.",
                      FreeChars(), 14, 0, usa ? FieldInput::kPhone : FieldInput::kText});
  payment.PayerPhone = usa ? typed.substr(0, 14) : TrimRight(typed);
}

// Returns true only when a number was accepted, and only then writes Processor, CardTypeName and
// CardNumber. A failed run leaves the earlier number whole, which line H of ConfirmationLoop
// relies on.
bool CardEntry::EnterCardNumber() {
  Screen& s = store.screen;
  const bool stars = UpperCase(TrimRight(store.records.system.EchoStars)) == "Y";
  const EntryLine line{9, 'H', "Credit Card #",
                       "Enter credit card number EXACTLY as it is on your card ( 0 = Quit)",
                       CharSet::Of(" -") | CharSet::Digits(), 20, 1,
                       stars ? FieldInput::kHidden : FieldInput::kText};
  const AcceptedPayments accepted = AcceptedKinds(store.records.card);
  for (int attempt = 1; attempt <= kCardNumberAttempts; ++attempt) {
    s.ClearSpan(kBlankColumn, 9, 33);
    const std::string typed = AskLine(store, line);
    // Any answer starting with 0 quits, not just a lone 0; none of the accepted kinds starts with
    // that digit.
    if (!typed.empty() && typed[0] == '0') return false;

    bool banned = false;
    // The list is opened afresh for each attempt, since a search reads the stream forward. If
    // there is no list to open, no number counts as banned.
    if (std::optional<std::ifstream> list =
            OpenRegularFile(FindInDirectory(store.io.DoorDirectory(), "badnum.lst"))) {
      banned = IsBannedNumber(*list, DigitsOf(typed));
    }
    const char code = JudgeCardNumber(typed, banned, accepted);
    const std::optional<CardKind> kind = KindOfCode(code);
    if (!kind) {
      s.FlashHint("We could not verify this number with any card that we accept.");
      s.AlarmBells();
      // Only the shortened text goes to the log. The banned flag is passed on because the caller
      // sees the same message either way and the log is where the difference shows.
      LogFailure(store, FailedCardText(typed, banned));
      continue;
    }
    const std::string cleaned = CleanCardNumber(typed).substr(0, 20);
    payment.Processor = ProcessorOf(store.records.card, *kind);
    payment.CardTypeName = std::string(CardTypeNameOf(*kind));
    payment.CardNumber = cleaned;
    s.ClearSpan(kBlankColumn, 9, 33);
    ShowValue(store, 9, cleaned + " (" + payment.CardTypeName + ")");
    return true;
  }
  return false;
}

void CardEntry::EnterExpiry() {
  const EntryLine line{10, 'I', "Expiration Date",
                       "Enter CARDS EXPIRATION DATE use   MMYY  (Month & Year).",
                       CharSet::Digits(), 4, 4};
  for (;;) {
    payment.CardExpiry = AskLine(store, line);
    // Tested against today's date and asked again until it passes; this line has no way to quit.
    if (IsValidExpiryToday(store.calendar, payment.CardExpiry)) return;
    store.screen.FlashHint("INVALID EXPIRATION DATE check your card please");
    store.screen.AlarmBells();
    store.screen.ClearSpan(kBlankColumn, 10, kCardBlankWidths[8]);
  }
}

// Ends in one of three ways: Y sets Confirmed, A sets Aborted, and QUIT on line A leaves with
// Aborted already set by EnterName.
void CardEntry::ConfirmationLoop() {
  for (;;) {
    const char answer = AskConfirmation(
        store, "Check the Info. [Y = it's OK]  [N = Not]  [A = Abort]",
        "Is Info. correct [Y/N/A]", "ANY", 35);
    if (answer == 'Y') {
      payment.Confirmed = true;
      return;
    }
    if (answer == 'A') {
      store.Log("Aborted Order");
      payment.Aborted = true;
      return;
    }
    const char line = AskConfirmation(store, "Which Line would you like to change [A-I] ?",
                                      "Change which line --", "ABCDEFGHI", 37);
    const int index = line - 'A';
    // Letter, row and blank width share one index: 'C' gives 2, so row 4 is cleared over 25
    // columns. A line added in the middle must move all three together.
    store.screen.ClearSpan(kBlankColumn, 2 + index, kCardBlankWidths[index]);
    switch (line) {
      case 'A':
        if (!EnterName(false)) return;
        break;
      case 'B': EnterStreet(); break;
      case 'C': EnterCity(); break;
      case 'D': EnterCountry(); break;
      case 'E': EnterState(); break;
      case 'F': EnterZip(); break;
      case 'G': EnterPhone(); break;
      case 'H':
        if (!EnterCardNumber()) {
          // The number accepted before stays; show it again.
          store.screen.ClearSpan(kBlankColumn, 9, 33);
          ShowValue(store, 9, payment.CardNumber + " (" + payment.CardTypeName + ")");
        }
        // The date belongs to the card, so it is asked again whenever the number line was opened,
        // even if the old number was kept.
        store.screen.ClearSpan(kBlankColumn, 10, kCardBlankWidths[8]);
        EnterExpiry();
        break;
      case 'I': EnterExpiry(); break;
      default: break;
    }
  }
}

}  // namespace

void EnterCard(Store& store, PaymentInfo& payment) {
  CardEntry entry{store, payment};
  // Set before anything is asked and left set on every way out, so it tells how the caller chose
  // to pay, not that a card was accepted. Confirmed tells that.
  payment.PaidByCard = true;
  entry.PaintScreen();
  if (!entry.EnterName(true)) return;
  entry.EnterStreet();
  entry.EnterCity();
  entry.EnterCountry();
  entry.EnterState();
  entry.EnterZip();
  entry.EnterPhone();
  // Leaves with neither Confirmed nor Aborted set, so a refused card can be told from an abandoned
  // order.
  if (!entry.EnterCardNumber()) return;
  entry.EnterExpiry();
  entry.ConfirmationLoop();
}

}  // namespace paxly
