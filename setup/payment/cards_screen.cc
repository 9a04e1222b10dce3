/*
 * Shows and edits the card and check set-up kept in CARD.DAT: which processor handles each kind of
 * payment, and the codes, names and addresses those processors need. CardsScreen::Run loops over
 * normalising, drawing the marks, reading a key and passing it to Act, which changes the card in
 * the SetupContext directly. The Next functions step a payment kind to its next processor, and
 * NormaliseProcessors then moves it off one whose data is incomplete. Only X writes the file,
 * under a lock, and a refused save keeps the screen open with the edits in memory.
 */
#include "setup/payment/cards_screen.h"

#include <array>
#include <string>

#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/line_editor.h"
#include "setup/kit/locked_save.h"
#include "setup/payment/payment_menu.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWindowAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kTitleAttr = Attr(colour::kBlue, colour::kGreen);
constexpr std::uint8_t kHeadingAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kValueAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kNoteAttr = Attr(colour::kLightGrey, colour::kBlue);
constexpr std::uint8_t kFieldAttr = Attr(colour::kBlue, colour::kCyan);
// What is stored when a code is cleared. A code can also be empty, as in a new CARD.DAT, and some
// checks here treat the two differently.
constexpr char kNoneCode[] = "0000";
// Over the exit notice once a save was refused; as wide as that notice, so it covers it.
constexpr char kRefusedNotice[] = "[NOT SAVED:  (X) Save again, (Esc) Leave]";

// Ties a key and a window row to the CardSetup member it changes, so drawing and key handling
// share one table.
struct ProcessorLine {
  char key;
  int row;
  const char* label;
  PaymentProcessor CardSetup::*field;
};

// The blanks between the brackets of each label must fall on the columns in kMarkColumns. With the
// key hint taking columns 2 to 4, the first blank of the Mastercard label, at index 28, lands on
// column 33. Keep the spacing when changing a name.
constexpr std::array<ProcessorLine, 7> kProcessorLines = {{
    {'A', 2, "...... Mastercard          ( )     ( )     ( )     ( )",
     &CardSetup::MastercardProcessor},
    {'B', 3, "...... Visa                ( )     ( )     ( )     ( )", &CardSetup::VisaProcessor},
    {'C', 4, "...... American Express    ( )     ( )     ( )     ( )", &CardSetup::AmexProcessor},
    {'D', 5, "...... JCB Card            ( )     ( )     ( )     ( )", &CardSetup::JcbProcessor},
    {'E', 6, "...... Discover Card       ( )     ( )     ( )     ( )",
     &CardSetup::DiscoverProcessor},
    {'F', 7, "...... Diners Club         ( )     ( )     ( )     ( )", &CardSetup::DinersProcessor},
    {'G', 8, "...... Checks              ( )     ( )     ( )     ( )", &CardSetup::CheckProcessor},
}};
// The columns of the "*" for None, Dragon, Custom and ATS.
constexpr std::array<int, 4> kMarkColumns = {33, 41, 49, 57};

// The six cards without the checks, which have rules of their own for Dragon and Custom.
constexpr std::array<PaymentProcessor CardSetup::*, 6> kCardFields = {
    &CardSetup::MastercardProcessor, &CardSetup::VisaProcessor,    &CardSetup::AmexProcessor,
    &CardSetup::DiscoverProcessor,   &CardSetup::JcbProcessor,     &CardSetup::DinersProcessor};

// The four processors are the values 0 to 3, but a byte read from a file can hold others.
bool Known(PaymentProcessor p) { return static_cast<std::uint8_t>(p) <= 3; }

class CardsScreen {
 public:
  // Holds references only; the kit and the context must outlive the screen.
  CardsScreen(Kit& kit, SetupContext& context) : kit_(kit), context_(context) {}

  void Run() {
    kit_.OpenWindow(8, 1, 72, 23, kWindowAttr, kWindowAttr, kTitleAttr,
                    "[Setup Credit Cards / Checks]");
    kit_.WriteAbsolute(10, 23, "[PRESS (X) to eXit and Save Cards SETUP!]", kTitleAttr);
    DrawLabels();
    DrawValues();
    bool refused = false;
    for (;;) {
      // Done before the marks are drawn, so a choice without its data is never shown. If A steps
      // to Custom while the custom data and the ATS data are both incomplete, the mark appears
      // under None.
      NormaliseProcessors(card());
      DrawMarks();
      kit_.SetCursor(CursorShape::kHidden);
      const char key = ReadChoice(kit_, "ABCDEFGHIJKLMNOPX", 'X');
      // A door that holds CARD.DAT past the wait must not keep the sysop here: the edits stay
      // on the screen (and in memory for the next save), X tries again, Esc leaves unsaved.
      if (key == static_cast<char>(kEscKey) && refused) break;
      // Act never sees X; it either ends the loop or goes round again after a refused save.
      if (key == 'X') {
        NormaliseProcessors(card());
        if (SaveUnderLock(kit_, context_.directory, kCardFileName,
                          [&] { SaveCardSetup(context_.directory, card()); })) {
          break;
        }
        // Stays set until the screen is left, since the notice offering Esc also stays.
        refused = true;
        kit_.WriteAbsolute(10, 23, kRefusedNotice, kTitleAttr);
        continue;
      }
      Act(key);
    }
    kit_.CloseWindow();
  }

 private:
  CardSetup& card() { return context_.card; }

  // Counts from the window's corner, unlike WriteAbsolute, which Run uses for the notices on the
  // window's lower edge.
  void Text(int column, int row, std::string_view text, std::uint8_t attr) {
    WriteAt(kit_, column, row, text, attr);
  }

  void Hint(int column, int row, char key, std::string_view label) {
    KeyHint(kit_, column, row, key, label, colour::kYellow, colour::kLightGreen, colour::kBlue);
  }

  void DrawLabels() {
    Text(2, 1, "                             None!  Dragon! Custom!   ATS!", kWindowAttr);
    for (const ProcessorLine& line : kProcessorLines) Hint(2, line.row, line.key, line.label);
    // The three headings are padded to 63 characters, the full width between the window's edges at
    // columns 8 and 72, so that their colour forms an unbroken bar.
    Text(1, 9, "  Dragon Business Services Credit Cards and Check Codes Setup  ", kHeadingAttr);
    Hint(2, 10, 'H', " BBS Code:");
    Hint(32, 10, 'I', " Checks Code:");
    Text(2, 11, "Get these codes at the voice number of your Dragon agreement.", kNoteAttr);
    Text(1, 12, "  Custom Check/Card Processor Name - Address - Filename Setup  ", kHeadingAttr);
    Hint(2, 14, 'J', " Enter FILENAME.EXT for custom dropfile:");
    Hint(2, 15, 'K', " Card  Processor:");
    Hint(2, 16, 'L', " Check Processor:");
    Text(1, 17, "  ATS (Automated Transactions Services Inc) Code - Info Setup  ", kHeadingAttr);
    Hint(2, 18, 'M', " ATS Code:");
    Hint(27, 18, 'N', " Paper Trail ( )   Paperless ( )");
    Hint(2, 19, 'O', " BBS/Business...:");
    Hint(2, 20, 'P', " First, Middle, and Last Initials:");
    Text(2, 21, "For an ATS account use the numbers of your ATS agreement.", kNoteAttr);
  }

  // The positions and widths are repeated in Act's Edit calls. Moving a field means changing both,
  // or the editor opens beside the value.
  void DrawValues() {
    Text(16, 10, Fit(card().DragonBbsCode, 4), kValueAttr);
    Text(49, 10, Fit(card().DragonChecksCode, 4), kValueAttr);
    Text(46, 14, Fit(card().CustomDropFileName, 12), kValueAttr);
    Text(23, 15, Fit(card().CustomCardProcessor.Name, 40), kValueAttr);
    Text(23, 16, Fit(card().CustomCheckProcessor.Name, 40), kValueAttr);
    Text(16, 18, Fit(card().AtsCode, 5), kValueAttr);
    Text(23, 19, Fit(card().AtsMerchant.Name, 40), kValueAttr);
    Text(40, 20, Fit(card().AtsInitials, 3), kValueAttr);
  }

  void DrawMarks() {
    for (const ProcessorLine& line : kProcessorLines) {
      // The stored value is also the index of the column: 2 puts the star at column 49. A value
      // above 3 leaves all four places blank.
      const auto chosen = static_cast<std::uint8_t>(card().*line.field);
      for (std::size_t i = 0; i < kMarkColumns.size(); ++i) {
        // The blanks are written too, because they erase the star of the previous choice.
        Text(kMarkColumns[i], line.row, i == chosen ? "*" : " ", kValueAttr);
      }
    }
    // Any value other than 0 counts as paperless, so exactly one of the two stars is shown.
    Text(44, 18, card().AtsPaperless == 0 ? "*" : " ", kValueAttr);
    Text(60, 18, card().AtsPaperless != 0 ? "*" : " ", kValueAttr);
  }

  // Edits a text in place; Esc keeps it.
  bool Edit(int column, int row, int length, bool upper, std::string& text, bool trim = true) {
    EditLineOptions options;
    options.force_upper = upper;
    options.trim = trim;
    // True only when the entry was accepted, which lets callers leave a value alone after Esc.
    return EditLine(kit_, "", row, column, length, kFieldAttr, kFieldAttr, text, options) ==
           EditEnd::kAccepted;
  }

  // Edits a copy without trimming, because CodeOrNone has to see a leading blank to take the entry
  // as no code. After Esc the old code stays exactly as it was, even if it was empty.
  void EditCode(int column, int row, int length, std::string& code) {
    std::string typed = code;
    if (Edit(column, row, length, true, typed, /*trim=*/false)) code = CodeOrNone(typed);
  }

  void Act(char key) {
    for (const ProcessorLine& line : kProcessorLines) {
      if (line.key != key) continue;
      PaymentProcessor& field = card().*line.field;
      // Checks go through their own function, as they need a second Dragon code. The processor
      // lines return without DrawValues because Run redraws the marks on its next round.
      field = key == 'G' ? NextCheckProcessor(card(), field) : NextCardProcessor(card(), field);
      return;
    }
    switch (key) {
      case 'H':
        EditCode(16, 10, 4, card().DragonBbsCode);
        // Without a BBS code nothing may stay on Dragon: cards and checks set to it fall back to
        // None, and the checks code goes as well because it is of no use alone. Cards set to
        // Custom or ATS keep their choice.
        if (card().DragonBbsCode == kNoneCode) {
          for (auto field : kCardFields) {
            if (card().*field == PaymentProcessor::kDragon) card().*field = PaymentProcessor::kNone;
          }
          if (card().CheckProcessor == PaymentProcessor::kDragon) {
            card().CheckProcessor = PaymentProcessor::kNone;
          }
          card().DragonChecksCode = kNoneCode;
        }
        break;
      case 'I': {
        // A copy again, so that an empty entry can be turned into the none code before it is
        // stored. Clearing this code affects the checks only; the cards need just the BBS code.
        std::string typed = card().DragonChecksCode;
        if (Edit(49, 10, 4, true, typed)) {
          card().DragonChecksCode = typed.empty() ? kNoneCode : typed;
          if (card().DragonChecksCode == kNoneCode &&
              card().CheckProcessor == PaymentProcessor::kDragon) {
            card().CheckProcessor = PaymentProcessor::kNone;
          }
        }
        break;
      }
      case 'J': Edit(46, 14, 12, true, card().CustomDropFileName); break;
      // The address window opens next whether the name was accepted or left with Esc, so the
      // address can be changed without retyping the name. L and O work the same way.
      case 'K':
        Edit(23, 15, 40, false, card().CustomCardProcessor.Name);
        ProcessorAddressWindow(card().CustomCardProcessor);
        break;
      case 'L':
        Edit(23, 16, 40, false, card().CustomCheckProcessor.Name);
        ProcessorAddressWindow(card().CustomCheckProcessor);
        break;
      case 'M':
        EditCode(16, 18, 5, card().AtsCode);
        // The field is five characters wide, but the none code is still the four-character one
        // from CodeOrNone. As with H, clearing the code takes every choice that relied on it back
        // to None.
        if (card().AtsCode == kNoneCode) {
          for (auto field : kCardFields) {
            if (card().*field == PaymentProcessor::kAts) card().*field = PaymentProcessor::kNone;
          }
          if (card().CheckProcessor == PaymentProcessor::kAts) {
            card().CheckProcessor = PaymentProcessor::kNone;
          }
        }
        break;
      case 'N': card().AtsPaperless = card().AtsPaperless == 0 ? 1 : 0; break;
      case 'O':
        Edit(23, 19, 40, false, card().AtsMerchant.Name);
        ProcessorAddressWindow(card().AtsMerchant);
        break;
      case 'P': Edit(40, 20, 3, true, card().AtsInitials); break;
      // Reached by a key with no action, such as an Esc before any save was refused; nothing
      // changed, so nothing is redrawn.
      default: return;
    }
    DrawValues();
  }

  // Works on the caller's block directly, so each accepted line is in the card at once. X here
  // only closes the window; the file is written by X on the main screen.
  void ProcessorAddressWindow(ProcessorAddress& block) {
    kit_.OpenWindow(8, 8, 72, 18, kWindowAttr, kWindowAttr, kTitleAttr,
                    "[Custom Carrier Address / Phone Numbers]");
    Hint(2, 2, '1', " Street Address:");
    Hint(2, 4, '2', " City,State,Zip:");
    Hint(2, 6, '3', " Phone Numbers.:");
    Hint(2, 8, 'X', " eXit and Save");
    // In the order of keys 1 to 3, so the key gives the index.
    std::array<std::string*, 3> lines = {&block.Street, &block.CityStateZip, &block.Phones};
    Text(22, 2, Fit(block.Street, 40), kValueAttr);
    Text(22, 4, Fit(block.CityStateZip, 40), kValueAttr);
    Text(22, 6, Fit(block.Phones, 30), kValueAttr);
    for (;;) {
      kit_.SetCursor(CursorShape::kHidden);
      const char key = ReadChoice(kit_, "X123", 'X');
      if (key == 'X') break;
      // Keeps the index below within 0 to 2 if something other than the offered keys comes back,
      // such as Esc.
      if (key < '1' || key > '3') continue;
      const int index = key - '1';
      // The fields stand on every second row: key 2 gives index 1 and row 4.
      const int row = 2 + 2 * index;
      Edit(22, row, 40, false, *lines[static_cast<std::size_t>(index)]);
      Text(22, row, Fit(*lines[static_cast<std::size_t>(index)], 40), kValueAttr);
    }
    kit_.CloseWindow();
  }

  Kit& kit_;
  SetupContext& context_;
};

}  // namespace

bool DragonCodeSet(std::string_view code) { return !code.empty() && code != kNoneCode; }

// With a BBS code of 1234 a card goes None, Dragon, Custom, ATS and back to None. With 0000 it
// skips Dragon. Custom and ATS are returned without a look at their data; NormaliseProcessors does
// that afterwards.
PaymentProcessor NextCardProcessor(const CardSetup& card, PaymentProcessor current) {
  if (!Known(current)) current = PaymentProcessor::kAts;  // an unknown byte starts over
  switch (current) {
    // Only "0000" says there is no Dragon code: a new CARD.DAT's empty one still offers it.
    case PaymentProcessor::kNone:
      return card.DragonBbsCode != kNoneCode ? PaymentProcessor::kDragon
                                             : PaymentProcessor::kCustom;
    case PaymentProcessor::kDragon: return PaymentProcessor::kCustom;
    case PaymentProcessor::kCustom: return PaymentProcessor::kAts;
    default: return PaymentProcessor::kNone;
  }
}

// Stricter than the card version: Dragon needs both codes set, and an empty one counts as missing.
// ATS is offered only when its data is complete; otherwise Custom leads straight back to None.
PaymentProcessor NextCheckProcessor(const CardSetup& card, PaymentProcessor current) {
  // An unknown value such as 7 is treated as ATS, so the next choice is None.
  if (!Known(current)) current = PaymentProcessor::kAts;
  switch (current) {
    case PaymentProcessor::kNone:
      return DragonCodeSet(card.DragonBbsCode) && DragonCodeSet(card.DragonChecksCode)
                 ? PaymentProcessor::kDragon
                 : PaymentProcessor::kCustom;
    case PaymentProcessor::kDragon: return PaymentProcessor::kCustom;
    case PaymentProcessor::kCustom:
      return AtsDataComplete(card) ? PaymentProcessor::kAts : PaymentProcessor::kNone;
    default: return PaymentProcessor::kNone;
  }
}

// The order lets one pass settle everything: Custom without its data becomes ATS first, and ATS
// without its data then becomes None. The other way round, a card could come out set to ATS with
// incomplete ATS data.
void NormaliseProcessors(CardSetup& card) {
  for (auto field : kCardFields) {
    if (card.*field == PaymentProcessor::kCustom && !CustomCardDataComplete(card)) {
      card.*field = PaymentProcessor::kAts;
    }
  }
  if (card.CheckProcessor == PaymentProcessor::kCustom && !CustomCheckDataComplete(card)) {
    card.CheckProcessor = PaymentProcessor::kAts;
  }
  const bool ats = AtsDataComplete(card);
  for (auto field : kCardFields) {
    if (card.*field == PaymentProcessor::kAts && !ats) card.*field = PaymentProcessor::kNone;
  }
  if (card.CheckProcessor == PaymentProcessor::kAts && !ats) {
    card.CheckProcessor = PaymentProcessor::kNone;
  }
}

std::string CodeOrNone(std::string_view typed) {
  // The empty test has to come first, since front() on an empty view is undefined. An entry of
  // only blanks, or one such as " 12" that starts with a blank, gives 0000, while "12 " gives 12.
  if (typed.empty() || typed.front() == ' ' || TrimBlanks(typed).empty()) return kNoneCode;
  return TrimBlanks(typed);
}

// The screen object lives only for this call; what was edited remains in context.card.
void EditCardsAndChecks(Kit& kit, SetupContext& context) { CardsScreen(kit, context).Run(); }

}  // namespace paxly::setup
