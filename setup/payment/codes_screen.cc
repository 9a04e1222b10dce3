/*
 * Runs the window in which the sysop edits the two code lists of one kind and saves them to
 * CODES.DAT. Edits go straight into the caller's SetupContext, so they outlive the window even
 * when nothing is saved. Each pass of the loop reads a key that the board's flags permit, lets Act
 * change the values and draws them again; X leaves only once the save has succeeded. Keys A to E
 * serve the first list and F to J the second, and Accepted, BoardHint, DrawLabels and Act must
 * agree on that layout.
 */
#include "setup/payment/codes_screen.h"

#include <string>

#include "common/dos_path.h"
#include "common/number_list.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/locked_save.h"
#include "setup/payment/payment_menu.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWindowAttr = Attr(colour::kGreen, colour::kBlue);
constexpr std::uint8_t kHeadingAttr = Attr(colour::kLightCyan, colour::kBlue);
constexpr std::uint8_t kValueAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kNumberAttr = Attr(colour::kBlack, colour::kLightGrey);
constexpr std::uint8_t kFieldAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kSeparatorAttr = Attr(colour::kLightGreen, colour::kBlue);
// Shared by DrawValues and the editors in Act, so an entry opens right over the value it replaces.
constexpr int kValueColumn = 43;
// This word is stored in CodeLevel and compared there, so it is file data as well as screen text.
constexpr char kNoLevel[] = "NONE";
constexpr char kGenericHint[] = "Age, level, minutes and days are for Wildcat! boards only";
constexpr char kCreditsHint[] = "Credits are set only under Wildcat 4.xx";
constexpr char kRefusedHelp[] =
    "CODES.DAT not saved: [X] tries the save again, [Esc] leaves unsaved";

// The two offer labels are either both null or both set, since DrawLabels tests just the first.
// The phone text must never be null: Run reads its first character to see whether there is a line
// to draw.
struct KindTexts {
  const char* help;
  const char* age_label;
  const char* first_offer;   // for the private lists; the 900 services name the amount
  const char* second_offer;
  const char* note1;
  const char* note2;
  const char* phone;         // empty for private codes
  const char* exit;
};

// The tables are static because CodesScreen keeps the returned reference for its whole life. A
// kind other than TABS or BBS 900 gets the private texts, the same default as in ScreenLists.
const KindTexts& TextsOf(CodeKind kind) {
  static const KindTexts kTabs = {
      "Select the Line of TABS CODES file that you want to EDIT or Create!",
      " Minimum age to see / use TABS......: ", nullptr, nullptr,
      "The TABS 10 Dollar FILENAME must be: TABS10.LST",
      "The TABS 25 Dollar FILENAME must be: TABS25.LST",
      "[Use the telephone numbers of your TABS agreement]",
      "[PRESS (X) to eXit and Save TABS SETUP!]"};
  static const KindTexts kBbs900 = {
      "Select the Line of BBS 900 file that you want to EDIT or Create!",
      " Minimum age to see / use BBS 900...: ", nullptr, nullptr,
      "The BBS 10 Dollar FILENAME must be: BBS10.LST",
      "The BBS 25 Dollar FILENAME must be: BBS25.LST",
      "[Use the telephone numbers of your BBS 900 agreement]",
      "[PRESS (X) to eXit and Save BBS 900 SETUP!]"};
  static const KindTexts kPrivate = {
      "Select the Line of PRIVATE CODES file that you want to EDIT or Create!",
      " Minimum age to see / use PRIVATE #.: ", " Are you offering PRIVATE (1)..[Y/N]:",
      " Are you offering PRIVATE (2)..[Y/N]:",
      "Your PRIVATE (1) FILENAME must be: PRIVATE1.LST",
      "Your PRIVATE (2) FILENAME must be: PRIVATE2.LST", "",
      "[PRESS (X) to eXit and Save Codes SETUP!]"};
  switch (kind) {
    case CodeKind::kTabs: return kTabs;
    case CodeKind::kBbs900: return kBbs900;
    default: return kPrivate;
  }
}

// Holds references to the kit and the context, which must both outlive it. One object serves one
// opening of the window, so a refused save is forgotten when the window is opened again.
class CodesScreen {
 public:
  CodesScreen(Kit& kit, SetupContext& context, CodeKind kind)
      : kit_(kit), context_(context), kind_(kind), texts_(TextsOf(kind)),
        lists_(ScreenLists(kind)) {}

  void Run() {
    const std::string& currency = context_.door_preferences.CurrencySign;
    kit_.SetCursor(CursorShape::kHidden);
    ShowHelp(kit_, texts_.help);
    kit_.OpenWindow(12, 3, 68, 21, kWindowAttr, kWindowAttr, kWindowAttr, {});
    // The lists are counted once, before drawing; the headings do not follow a list file that
    // changes while the window is open. A list file that does not exist counts as 0.
    std::array<std::int32_t, 2> counts{};
    for (int i = 0; i < 2; ++i) {
      const CodeListInfo& info = InfoOf(lists_[static_cast<std::size_t>(i)]);
      counts[static_cast<std::size_t>(i)] =
          CountNumbers(FindInDirectory(context_.directory, info.file_name));
    }
    // The separators run across the frame; the second heading and the service line sit on
    // them, as the first heading sits on the top frame.
    for (int row : {10, 17}) {
      // Columns 12 to 68 make 57 cells: 55 line characters and a joint at each end that meets the
      // frame.
      kit_.WriteAbsolute(12, row, "\xC6" + std::string(55, '\xCD') + "\xB5", kSeparatorAttr);
    }
    kit_.WriteAbsolute(14, 3, ListHeading(lists_[0], currency, counts[0]), kHeadingAttr);
    // Text counts from the window's corner and WriteAbsolute from the screen's: column 2, row 7
    // here is screen column 14, row 10. That is the upper separator, so the heading has to be
    // drawn after it.
    Text(2, 7, ListHeading(lists_[1], currency, counts[1]), kHeadingAttr);
    DrawLabels(currency);
    Text(5, 15, texts_.note1, kWindowAttr);
    Text(5, 16, texts_.note2, kWindowAttr);
    Text(5, 17, "They must be located in your Paxly Direcory", Attr(colour::kCyan, colour::kBlue));
    if (*texts_.phone != 0) Text(2, 14, texts_.phone, kWindowAttr);
    kit_.WriteAbsolute(14, 21, texts_.exit, Attr(colour::kBlue, colour::kCyan));
    DrawValues();
    for (;;) {
      // A generic board has no levels, so values left from another board type are reset before the
      // first key is read. Even an immediate X then saves NONE and zeros. Only this kind's two
      // lists are touched.
      if (context_.flags.Generic) {
        for (CodeList list : lists_) {
          codes().CodeLevel[ListIndex(list)] = kNoLevel;
          codes().CodeMinutes[ListIndex(list)] = 0;
          codes().CodeDays[ListIndex(list)] = 0;
        }
        DrawValues();
      }
      kit_.SetCursor(CursorShape::kHidden);
      const char key = ReadKey();
      // A door that holds CODES.DAT past the wait must not keep the sysop here: the edits stay
      // on the screen (and in memory for the next save), X tries again, Esc leaves unsaved.
      if (key == static_cast<char>(kEscKey)) break;
      if (key == 'X') {
        if (Save()) break;
        // From here on Accepted lets Esc through; until a save has been refused, X is the only key
        // that ends the loop.
        refused_ = true;
        ShowHelp(kit_, kRefusedHelp);
        continue;
      }
      Act(key);
      DrawValues();
    }
    kit_.CloseWindow();
  }

 private:
  CodesSetup& codes() { return context_.codes; }

  void Text(int column, int row, std::string_view text, std::uint8_t attr) {
    WriteAt(kit_, column, row, text, attr);
  }

  // Returns false when the lock could not be had, and Run then keeps the window open. An emptied
  // level becomes NONE first, but only in the two lists of this screen, while SaveCodes is handed
  // the setup of all kinds.
  bool Save() {
    for (CodeList list : lists_) {
      if (codes().CodeLevel[ListIndex(list)].empty()) codes().CodeLevel[ListIndex(list)] = kNoLevel;
    }
    return SaveUnderLock(kit_, context_.directory, kCodesFileName,
                         [&] { SaveCodes(context_.directory, codes()); });
  }

  // Offers and X work on every board. The age, level, minutes and days keys drop out under a
  // generic board, and the credits keys need Wildcat 4. Letters are in upper case because ReadKey
  // converts before it searches.
  std::string Accepted() const {
    std::string keys = "AFX";
    if (refused_) keys.push_back(static_cast<char>(kEscKey));
    if (!context_.flags.Generic) keys += "1BCDGHI";
    if (context_.flags.Wildcat4) keys += "EJ";
    return keys;
  }

  // Waits until an accepted key comes and returns it in upper case; every other key beeps and is
  // dropped. The accepted set can be built once per call, as the flags and refused_ do not change
  // while it waits.
  char ReadKey() {
    const std::string accepted = Accepted();
    for (;;) {
      const KeyPress key = kit_.ReadKey();
      // An extended key becomes 0, so that its code is not taken for a letter.
      const char c = key.extended ? 0 : UpperCase(static_cast<char>(key.code));
      if (c != 0 && accepted.find(c) != std::string::npos) {
        // The help is restored before the key is acted on. After a refused save that means the
        // save notice, which still has to tell the sysop about X and Esc.
        if (hint_shown_) ShowHelp(kit_, refused_ ? kRefusedHelp : texts_.help);
        hint_shown_ = false;
        return c;
      }
      TwoToneBeep(kit_);
      // Keys of lines this board has no use for say why they do nothing.
      const std::string_view hint = BoardHint(c);
      if (!hint.empty()) {
        ShowHelp(kit_, hint);
        hint_shown_ = true;
      }
    }
  }

  // Gives the reason for a refused key, or an empty view for a key that belongs to no line. The
  // generic test covers just the level keys, so E on a generic board without the Wildcat 4 flag
  // gets the credits hint.
  std::string_view BoardHint(char key) const {
    constexpr std::string_view kLevelKeys = "1BCDGHI";
    constexpr std::string_view kCreditKeys = "EJ";
    if (key == 0) return {};
    if (context_.flags.Generic && kLevelKeys.find(key) != std::string_view::npos) {
      return kGenericHint;
    }
    if (!context_.flags.Wildcat4 && kCreditKeys.find(key) != std::string_view::npos) {
      return kCreditsHint;
    }
    return {};
  }

  void Hint(int row, char key, std::string_view label, int label_colour) {
    KeyHint(kit_, 2, row, key, label, colour::kLightCyan, label_colour, colour::kBlue);
  }

  // Lines that the board cannot use are drawn in grey instead of yellow. The labels are drawn
  // once, since the flags they depend on stay the same while the window is open.
  void DrawLabels(const std::string& currency) {
    const int levels = context_.flags.Generic ? colour::kLightGrey : colour::kYellow;
    const int credits = context_.flags.Wildcat4 ? colour::kYellow : colour::kLightGrey;
    Hint(1, '1', texts_.age_label, colour::kYellow);
    for (int list = 0; list < 2; ++list) {
      // Each list takes five rows from its base: rows 2 to 6 for the first and 9 to 13 for the
      // second. DrawValues and Act use the same bases, so all three must move together.
      const int base = list == 0 ? 2 : 9;
      std::string offer = texts_.first_offer == nullptr
                              ? " Are you offering " + currency + (list == 0 ? "10" : "25") +
                                    " numbers..[Y/N]: "
                              : std::string(list == 0 ? texts_.first_offer : texts_.second_offer);
      Hint(base, list == 0 ? 'A' : 'F', offer, colour::kYellow);
      Hint(base + 1, list == 0 ? 'B' : 'G', " NEW LEVEL (NONE = no level change).:", levels);
      Hint(base + 2, list == 0 ? 'C' : 'H', " Number of minutes this call........:", levels);
      Hint(base + 3, list == 0 ? 'D' : 'I', " Number of days you are offering....:", levels);
      Hint(base + 4, list == 0 ? 'E' : 'J', " Setup Credits  [Wildcat 4.xx Only!", credits);
    }
  }

  void DrawValues() {
    Text(kValueColumn, 1, Fit(std::to_string(codes().CodeMinimumAge[KindIndex(kind_)]), 3),
         kValueAttr);
    for (int list = 0; list < 2; ++list) {
      const std::size_t i = ListIndex(lists_[static_cast<std::size_t>(list)]);
      const int base = list == 0 ? 2 : 9;
      Text(kValueColumn, base, codes().CodeOffered[i] ? "Y" : "N", kValueAttr);
      Text(kValueColumn, base + 1, Fit(codes().CodeLevel[i], 10), kValueAttr);
      Text(kValueColumn, base + 2, Fit(std::to_string(codes().CodeMinutes[i]), 3), kValueAttr);
      Text(kValueColumn, base + 3, Fit(std::to_string(codes().CodeDays[i]), 4), kValueAttr);
    }
  }

  // Changes the one value that belongs to the key. Run has already filtered the keys, so there is
  // no check of the board here.
  void Act(char key) {
    if (key == '1') {
      // The age belongs to the kind, not to a list. It is edited in a wider copy and stored only
      // when accepted, so a cancelled entry leaves the old age.
      std::int16_t age = codes().CodeMinimumAge[KindIndex(kind_)];
      // The entry takes three digits but the file keeps one byte: more than 255 is refused
      // and edited again rather than stored wrapped.
      if (EditInteger(kit_, "", 1, kValueColumn, 3, kNumberAttr, kNumberAttr, 0, kMaxMinimumAge,
                      age) == EditEnd::kAccepted) {
        codes().CodeMinimumAge[KindIndex(kind_)] = static_cast<std::uint8_t>(age);
      }
      return;
    }
    const bool second = key >= 'F' && key <= 'J';
    const std::size_t i = ListIndex(lists_[second ? 1 : 0]);
    const int base = second ? 9 : 2;
    // Folds the second list's keys onto the first's: G becomes B, and with base 9 its level is
    // edited on row 10.
    switch (second ? static_cast<char>(key - 'F' + 'A') : key) {
      case 'A':
        codes().CodeOffered[i] = AskYesNo(kit_, "", base, kValueColumn, kNumberAttr);
        break;
      case 'B': {
        // A copy is edited so that a cancelled entry changes nothing.
        std::string level = codes().CodeLevel[i];
        EditLineOptions options;
        options.force_upper = true;
        if (EditLine(kit_, "", base + 1, kValueColumn, 10, kFieldAttr, kFieldAttr, level,
                     options) == EditEnd::kCancelled) {
          break;
        }
        codes().CodeLevel[i] = level;
        // No level means no profile to look up, and the minutes stay as they were. An empty level
        // stays empty until Save turns it into NONE.
        if (level.empty() || level == kNoLevel) break;
        // The minutes come from the profile of that name. Without a result the level just stored
        // is taken back, so no level stays without a profile behind it.
        if (auto minutes = LookupProfileOnScreen(kit_, context_, level)) {
          codes().CodeMinutes[i] = *minutes;
        } else {
          codes().CodeLevel[i] = kNoLevel;
          codes().CodeMinutes[i] = 0;
        }
        break;
      }
      case 'C':
        EditInteger(kit_, "", base + 2, kValueColumn, 3, kNumberAttr, kNumberAttr, 0, 999,
                    codes().CodeMinutes[i]);
        break;
      case 'D':
        // Codes that remove the expiry have no days to set; the days stay at 0 until that choice
        // is undone under E or J.
        if (codes().CodeRemoveExpiry[i]) break;
        EditInteger(kit_, "", base + 3, kValueColumn, 4, kNumberAttr, kNumberAttr, 0, 999,
                    codes().CodeDays[i]);
        break;
      case 'E': {
        // EditCredits works on a struct of its own, so the values are copied in and then all
        // copied back, whatever way the entry ended.
        CreditAmounts credits;
        credits.account = codes().Credits[i].AccountCredits;
        credits.netmail = codes().Credits[i].NetmailCredits;
        credits.billing = codes().Credits[i].BillingCredits;
        credits.remove_expiry = codes().CodeRemoveExpiry[i];
        EditCredits(kit_, context_, credits);
        codes().Credits[i].AccountCredits = credits.account;
        codes().Credits[i].NetmailCredits = credits.netmail;
        codes().Credits[i].BillingCredits = credits.billing;
        codes().CodeRemoveExpiry[i] = credits.remove_expiry;
        // Keeps the pair consistent: with the expiry removed, a number of days left from before
        // must not be saved.
        if (credits.remove_expiry) codes().CodeDays[i] = 0;
        break;
      }
      default: break;
    }
  }

  Kit& kit_;
  SetupContext& context_;
  CodeKind kind_;
  const KindTexts& texts_;
  std::array<CodeList, 2> lists_;
  bool refused_ = false;  // a save was refused: Esc leaves without saving
  bool hint_shown_ = false;  // the help line holds a board hint instead of the screen's help
};

}  // namespace

// The order matters: index 0 is drawn in the upper half and edited with A to E, index 1 in the
// lower half with F to J.
std::array<CodeList, 2> ScreenLists(CodeKind kind) {
  switch (kind) {
    case CodeKind::kTabs: return {CodeList::kTabs10, CodeList::kTabs25};
    case CodeKind::kBbs900: return {CodeList::kBbs10, CodeList::kBbs25};
    default: return {CodeList::kPrivate1, CodeList::kPrivate2};
  }
}

std::string ListHeading(CodeList list, std::string_view currency, std::int32_t count) {
  const CodeListInfo& info = InfoOf(list);
  // Starts with a space and brings the closing bracket, so each case adds only the opening part.
  // Private lists show neither currency nor amount: "[PRIVATE LIST (1) SETUP - Numbers available =
  // 0]".
  const std::string numbers = " SETUP - Numbers available = " + std::to_string(count) + "]";
  switch (list) {
    case CodeList::kTabs10:
    case CodeList::kTabs25:
      return "[TABS " + std::string(currency) + std::string(info.amount) + numbers;
    case CodeList::kBbs10:
    case CodeList::kBbs25:
      return "[BBS 900 " + std::string(currency) + std::string(info.amount) + numbers;
    case CodeList::kPrivate1: return "[PRIVATE LIST (1)" + numbers;
    default: return "[PRIVATE LIST (2)" + numbers;
  }
}

void EditCodes(Kit& kit, SetupContext& context, CodeKind kind) {
  CodesScreen(kit, context, kind).Run();
}

}  // namespace paxly::setup
