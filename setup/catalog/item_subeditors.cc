// The item's sub-editors: extra charge, cost with quantity, notes and credits, the extra
// questions, the security profile changes and the excluded profiles.
#include "setup/catalog/item_subeditors.h"

#include <string>

#include "common/number_text.h"
#include "common/profiles.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/catalog/item_edits.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

// Runs the pop-up screens that edit the larger parts of an item. Each screen takes the current
// item by reference, paints its labels once, then loops: hide the cursor, read a key, edit one
// field in place, repaint. Most edits land in the record at once, while credits and question marks
// go through a temporary that is copied back. X is the way out of each loop, and the cost and
// profile screens then hand the item to a closing step, so a new exit has to reach that step too.
constexpr std::uint8_t kPanelAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kPanelValueAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kLineEditAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kNumberEditAttr = Attr(colour::kBlack, colour::kLightGrey);
// The show functions and the field editors share this column, so an edit opens exactly over the
// value it replaces.
constexpr int kPanelValueColumn = 38;
// Upper limit for both the extra charge and the item cost. With two decimals it reads 9999.00,
// which is 7 characters, the size both EditReal calls pass.
constexpr double kMaxAmount = 9999;

// An extended key comes back as 0, which matches no menu letter. Without that test a function key
// whose scan code equals a letter's code would be taken for that letter.
char ReadUpper(Kit& kit) {
  const KeyPress key = kit.ReadKey();
  return key.extended ? 0 : UpperCase(static_cast<char>(key.code));
}

// The columns are fixed at 12 to 68 and only the rows vary. The caller must keep the result and
// call CloseWindow only when it is true, or it would close a window it did not open.
bool OpenPanel(Kit& kit, int top, int bottom, std::string_view title) {
  return kit.OpenWindow(12, top, 68, bottom, kPanelAttr, kPanelAttr,
                        Attr(colour::kYellow, colour::kBlue), title);
}

// ---- Extra charge ----

void ShowCharge(Kit& kit, const ItemRecord& item) {
  WriteAt(kit, kPanelValueColumn, 2, Fit(FormatReal(item.ExtraChargeAmount, 2), 8),
          kPanelValueAttr);
  WriteAt(kit, kPanelValueColumn, 4, Fit(item.ExtraChargeLabel, 15), kPanelValueAttr);
  WriteAt(kit, kPanelValueColumn, 6, YesNoText(item.ExtraChargePerUnit), kPanelValueAttr);
}

// ---- Cost ----

void ShowCost(Kit& kit, const ItemRecord& item) {
  WriteAt(kit, kPanelValueColumn, 2, Fit(FormatReal(item.ItemCost, 2), 8), kPanelValueAttr);
  WriteAt(kit, kPanelValueColumn, 4, Fit(FormatWhole(item.MaxQuantity), 5), kPanelValueAttr);
  WriteAt(kit, 13, 6, Fit(item.Notes, 30), kPanelValueAttr);
}

// ---- Extra questions ----

void ShowQuestionMarks(Kit& kit, const QuestionSelection& selection) {
  for (int q = 0; q < kExtraQuestionCount; ++q) {
    // The mark goes between the brackets that SelectExtraQuestions draws from column 25, so only
    // column 26 is repainted. A blank is written for an unselected question to wipe an earlier
    // star.
    WriteAt(kit, 26, q + 2, selection.Selected(q) ? "*" : " ",
            Attr(colour::kRed, colour::kCyan));
  }
}

// ---- Profile changes ----

constexpr std::uint8_t kProfileAttr = Attr(colour::kBlack, colour::kCyan);
constexpr std::uint8_t kProfileNameAttr = Attr(colour::kBlue, colour::kCyan);
constexpr int kIfColumn = 5;
constexpr int kThenColumn = 22;
constexpr int kDefaultRow = 15;

// The first pair sits on row 4, just under the divider on row 3. Pair 9, key J, lands on row 13,
// which leaves row 14 for the divider above the default profile.
int PairRow(int pair) { return pair + 4; }

void ShowPair(Kit& kit, const ItemRecord& item, int pair) {
  const int row = PairRow(pair);
  const auto n = static_cast<std::size_t>(pair);
  WriteAt(kit, 2, row, std::string(1, static_cast<char>('A' + pair)), kProfileAttr);
  WriteAt(kit, 3, row, "> ", Attr(colour::kRed, colour::kCyan));
  WriteAt(kit, kIfColumn, row, Fit(item.IfProfile[n], kProfileNameLength), kProfileNameAttr);
  WriteAt(kit, 16, row, "--==", Attr(colour::kWhite, colour::kCyan));
  WriteAt(kit, 20, row, "> ", Attr(colour::kRed, colour::kCyan));
  WriteAt(kit, kThenColumn, row, Fit(item.ThenProfile[n], kProfileNameLength),
          kProfileNameAttr);
}

void ShowDefault(Kit& kit, const ItemRecord& item) {
  WriteAt(kit, 2, kDefaultRow, "K", kProfileAttr);
  WriteAt(kit, 3, kDefaultRow, "> ", Attr(colour::kRed, colour::kCyan));
  WriteAt(kit, kIfColumn, kDefaultRow, Fit(item.DefaultProfile, kProfileNameLength),
          kProfileNameAttr);
  WriteAt(kit, 16, kDefaultRow, "<", Attr(colour::kRed, colour::kCyan));
  if (DefaultProfileMissing(item)) {
    WriteAt(kit, 17, kDefaultRow, " DEFAULT REQUIRED",
            Attr(colour::kRed | colour::kBlink, colour::kCyan));
  } else {
    // Both messages are 17 characters long, so either one fully covers the other when the default
    // is entered or cleared. The trailing blank here is part of that length.
    WriteAt(kit, 17, kDefaultRow, " Default Profile ", kProfileNameAttr);
  }
}

// A profile typed into one of the editor's fields, checked against WCSEC.DAT: the checked
// text (empty when the lookup rejected it) and the minutes of a valid one. Esc keeps `text`.
struct CheckedProfile {
  // False means Esc, and the record must stay as it is. True with an empty name means the field
  // was cleared or the name was rejected, and the callers treat those two alike.
  bool edited = false;
  std::string name;
  std::int16_t minutes = 0;
};

// The text is taken by value, so typing never touches the item. The caller looks at the result and
// decides what to store.
CheckedProfile TypeProfile(Kit& kit, SetupContext& context, int column, int row,
                           std::string text) {
  EditLineOptions options;
  options.force_upper = true;
  CheckedProfile checked;
  if (EditLine(kit, "", row, column, static_cast<int>(kProfileNameLength), kProfileNameAttr,
               kLineEditAttr, text, options) == EditEnd::kCancelled) {
    return checked;
  }
  checked.edited = true;
  // An empty field skips the lookup, because it is a request to clear and not a name to check.
  if (!text.empty()) {
    if (const auto minutes = LookupProfileOnScreen(kit, context, text)) {
      checked.name = text;
      checked.minutes = *minutes;
    }
  }
  return checked;
}

// ProfileField: the "if" column, then the "then" column while the pair has an "if" profile.
void EditPair(Kit& kit, SetupContext& context, int pair) {
  ItemRecord& item = context.current_item;
  const auto n = static_cast<std::size_t>(pair);
  const CheckedProfile if_profile =
      TypeProfile(kit, context, kIfColumn, PairRow(pair), item.IfProfile[n]);
  // A rejected name arrives here as an empty one, so mistyping the "if" profile has the same
  // effect on the pair as clearing it.
  if (if_profile.edited) SetIfProfile(item, pair, if_profile.name);
  ShowPair(kit, item, pair);
  // This has to be asked after SetIfProfile, since the answer depends on the "if" profile just
  // stored. The repaint before it shows the pair's new state even when the edit stops here.
  if (!ThenProfileOffered(item, pair)) return;
  const CheckedProfile then_profile =
      TypeProfile(kit, context, kThenColumn, PairRow(pair), item.ThenProfile[n]);
  if (then_profile.edited) {
    if (then_profile.name.empty()) {
      SetIfProfile(item, pair, "");  // clearing a "then" profile removes the whole pair
    } else {
      item.ThenProfile[n] = then_profile.name;
    }
  }
  ShowPair(kit, item, pair);
}

void EditDefault(Kit& kit, SetupContext& context) {
  // Trailing blanks are trimmed before editing, so a default stored as blanks opens as an empty
  // field. StoredDefaultProfile turns the typed name back into the form the record keeps.
  ItemRecord& item = context.current_item;
  const CheckedProfile typed =
      TypeProfile(kit, context, kIfColumn, kDefaultRow, TrimRight(item.DefaultProfile));
  if (typed.edited) {
    item.MinutesPerDay = typed.name.empty() ? 0 : typed.minutes;
    item.DefaultProfile = StoredDefaultProfile(typed.name);
  }
  ShowDefault(kit, item);
}

}  // namespace

void EditExtraCharge(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  const bool opened = OpenPanel(kit, 4, 16, "[Extra Charge Setup]");
  // Absolute coordinates are needed because the hint lies on the panel's bottom border, screen row
  // 16, which is outside the area WriteAt addresses.
  kit.WriteAbsolute(14, 16, "[PRESS (X) to eXit and update EXTRA CHARGE]",
                    Attr(colour::kBlue, colour::kCyan));
  const std::uint8_t yellow = Attr(colour::kYellow, colour::kBlue);
  const std::uint8_t green = Attr(colour::kLightGreen, colour::kBlue);
  WriteAt(kit, 2, 2, "A> Amount of your extra charge....:", yellow);
  WriteAt(kit, 2, 4, "B> Description of extra charge....:", yellow);
  WriteAt(kit, 2, 6, "C> Should Extra Charge be per unit:", yellow);
  WriteAt(kit, 2, 8, "   Y = Charge it on each unit even if more than one.", green);
  WriteAt(kit, 2, 9, "   N = Charge a FLAT FEE no matter how many ordered.", green);
  WriteAt(kit, 2, 10, "   Paxly will handle all the math for you.", green);
  ShowCharge(kit, item);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    switch (ReadUpper(kit)) {
      case 'A':
        EditReal(kit, "", 2, kPanelValueColumn, 7, kPanelValueAttr, kNumberEditAttr, 2, 0,
                 kMaxAmount, item.ExtraChargeAmount);
        break;
      case 'B':
        EditLine(kit, "", 4, kPanelValueColumn, 15, kPanelValueAttr, kLineEditAttr,
                 item.ExtraChargeLabel);
        break;
      case 'C':
        // The cell is blanked first so that the old answer does not stand there while the question
        // waits for a new one.
        WriteAt(kit, kPanelValueColumn, 6, " ", kPanelValueAttr);
        item.ExtraChargePerUnit = AskYesNo(kit, "", 6, kPanelValueColumn, kPanelValueAttr);
        break;
      case 'X':
        if (opened) kit.CloseWindow();
        return;
      default:
        // Inside the switch, continue applies to the loop, so an unknown key goes back to reading
        // without a repaint.
        continue;
    }
    ShowCharge(kit, item);
  }
}

void EditCostScreen(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  const bool wildcat4 = context.flags.Wildcat4;
  const bool opened = OpenPanel(kit, 3, 21, "[Cost - Maximum Quanity - Credits]");
  kit.WriteAbsolute(14, 21, "[PRESS (X) to eXit and Update Item]",
                    Attr(colour::kBlue, colour::kCyan));
  KeyHint(kit, 2, 2, 'A', " Enter the cost for this item..:", colour::kYellow,
          colour::kLightGreen, colour::kBlue);
  KeyHint(kit, 2, 4, 'B', " How many may the caller order.:", colour::kYellow,
          colour::kLightGreen, colour::kBlue);
  KeyHint(kit, 2, 6, 'C', " NOTES:", colour::kYellow, colour::kLightGreen, colour::kBlue);
  KeyHint(kit, 2, 8, 'D', " Setup CREDITS    [Wildcat 4.xx Only!]",
          wildcat4 ? colour::kYellow : colour::kLightGrey,
          wildcat4 ? colour::kYellow : colour::kLightGrey, colour::kBlue);
  kit.SetAttribute(kPanelAttr);
  DrawLine(kit, 2, 10, 53);
  const char* notes[] = {"A = Cost of item per single unit.",
                         "B = Maximum units of this item that you'll accept an",
                         "    order for. Paxly will handle all of the math.",
                         "C = Notes, SKU#, UPC, Part Number, Comments, ETC.!",
                         "D = Setup Netmail, Account, and Billing Credits."};
  for (int i = 0; i < 5; ++i) WriteAt(kit, 2, 12 + i, notes[i], kPanelAttr);
  ShowCost(kit, item);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const char choice = ReadUpper(kit);
    // X is tested ahead of the switch because a break inside the switch would leave only the
    // switch and not the loop.
    if (choice == 'X') break;
    switch (choice) {
      case 'A':
        EditReal(kit, "", 2, kPanelValueColumn, 7, kPanelValueAttr, kNumberEditAttr, 2, 0,
                 kMaxAmount, item.ItemCost);
        break;
      case 'B': {
        // The number is edited in a copy, and only an accepted one passes through
        // StoredMaxQuantity. After Esc the stored quantity is not converted a second time.
        std::int16_t quantity = item.MaxQuantity;
        if (EditInteger(kit, "", 4, kPanelValueColumn, 4, kPanelValueAttr, kNumberEditAttr, 0,
                        9999, quantity) == EditEnd::kAccepted) {
          item.MaxQuantity = StoredMaxQuantity(quantity);
        }
        break;
      }
      case 'C':
        EditLine(kit, "", 6, 13, 30, kPanelValueAttr, kLineEditAttr, item.Notes);
        break;
      case 'D':
        if (wildcat4) {
          // The braces fill the members by position, so their order has to follow CreditAmounts.
          // The four assignments after the call copy the same values back by name.
          CreditAmounts credits{item.AddAccountCredits, item.AddNetmailCredits,
                                item.AddBillingCredits, item.RemoveExpireDate};
          EditCredits(kit, context, credits);
          item.AddAccountCredits = credits.account;
          item.AddNetmailCredits = credits.netmail;
          item.AddBillingCredits = credits.billing;
          // This flag reaches beyond the credits: while it is set, the items editor drops H, the
          // days to add to the expire date, from the keys it accepts.
          item.RemoveExpireDate = credits.remove_expiry;
          break;
        }
        // Without Wildcat 4 the key D drops through to the beep like an unknown key, in keeping
        // with its grey hint.
        [[fallthrough]];
      default:
        TwoToneBeep(kit);
        continue;
    }
    ShowCost(kit, item);
  }
  if (opened) kit.CloseWindow();
  // Runs once per visit, after the last edit and before control returns to the edit mode, so it
  // sees the final cost, quantity and credits together.
  FinishCostScreen(item);
}

void SelectExtraQuestions(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  ShowHelp(kit, "Select extra questions you want asked AFTER the order has been placed!");
  const bool opened = kit.OpenWindow(25, 3, 55, 21, Attr(colour::kWhite, colour::kCyan),
                                     Attr(colour::kWhite, colour::kCyan),
                                     Attr(colour::kWhite, colour::kCyan), "[Extra Questions]");
  for (int q = 0; q < kExtraQuestionCount; ++q) {
    // The label is fitted to 17 characters with dots as filler. From column 5 it ends at 21 and
    // its colon stands on 22, clear of the brackets at column 25.
    const std::string label = Fit(context.config.ExtraQuestion[static_cast<std::size_t>(q)], 17, '.');
    WriteAt(kit, 1, q + 2, RightAligned(q, 2),
            Attr(colour::kBlack, colour::kCyan));
    WriteAt(kit, 3, q + 2, "> ", Attr(colour::kRed, colour::kCyan));
    WriteAt(kit, 5, q + 2, label + ":", Attr(colour::kBlue, colour::kCyan));
    WriteAt(kit, 25, q + 2, "( )", Attr(colour::kRed, colour::kCyan));
  }
  kit.SetAttribute(Attr(colour::kWhite, colour::kCyan));
  DrawLine(kit, 1, 13, 30);
  WriteAt(kit, 2, 14, "[", Attr(colour::kWhite, colour::kCyan));
  WriteAt(kit, 3, 14, "0-9", Attr(colour::kYellow, colour::kCyan));
  WriteAt(kit, 6, 14, "]", Attr(colour::kWhite, colour::kCyan));
  WriteAt(kit, 7, 14, " Select your questions.", Attr(colour::kBlue, colour::kCyan));
  KeyHint(kit, 2, 15, 'S', " Select all questions.", colour::kYellow, colour::kBlue,
          colour::kCyan);
  KeyHint(kit, 2, 16, 'C', " Clear all questions.", colour::kYellow, colour::kBlue,
          colour::kCyan);
  KeyHint(kit, 2, 17, 'X', " = eXit and Save.", colour::kYellow, colour::kBlue, colour::kCyan);
  // The marks live in this object while the screen is open. It starts from the digits stored in
  // the item, and the item itself does not change until the loop ends.
  QuestionSelection selection(context.config, item.ExtraQuestions);
  ShowQuestionMarks(kit, selection);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const char choice = ReadUpper(kit);
    if (choice >= '0' && choice <= '9') {
      // The digit's character becomes an index from 0 to 9, for example '7' - '0' = 7, the same
      // number shown before the question.
      selection.Toggle(choice - '0');
    } else if (choice == 'S') {
      selection.SelectAll();
    } else if (choice == 'C') {
      selection.ClearAll();
    } else if (choice == 'X') {
      break;
    }
    ShowQuestionMarks(kit, selection);
  }
  // There is no cancel key, so leaving always stores the current marks. Undoing a change means
  // toggling it back before X.
  item.ExtraQuestions = selection.Digits();
  if (opened) kit.CloseWindow();
}

void EditProfileChanges(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  ShowHelp(kit, "Enter your DEFAULT and CONDITIONAL upgrade Profiles!");
  const std::uint8_t frame = Attr(colour::kBlue, colour::kCyan);
  const bool opened =
      kit.OpenWindow(23, 3, 57, 22, kProfileAttr, frame, frame, "[Conditional Profile Changes]");
  WriteAt(kit, 3, 1, "If Current        Then Change", kProfileAttr);
  WriteAt(kit, 3, 2, "Profile is        To this one", kProfileAttr);
  // These are screen rows. The window's top border is on row 3, so subtracting 3 gives rows 3, 14
  // and 16 inside it: below the headings, below the pairs and below the default.
  for (const int screen_row : {6, 17, 19}) {
    kit.SetAttribute(frame);
    DrawLine(kit, 1, screen_row - 3, kit.InnerWidth());
  }
  kit.WriteAbsolute(25, 22, "[PRESS (X) to eXit]", frame);
  for (int pair = 0; pair < kItemProfileCount; ++pair) ShowPair(kit, item, pair);
  ShowDefault(kit, item);
  WriteAt(kit, 3, 17, "WARNING: A default profile must", Attr(colour::kYellow, colour::kCyan));
  WriteAt(kit, 3, 18, "be entered for upgrades to work", Attr(colour::kYellow, colour::kCyan));
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = ReadKeyIn(kit, "ABCDEFGHIJKXabcdefghijkx");
    // ReadKeyIn can hand back these keys although they are not in its list. They must stop here,
    // because the code below subtracts 'A': Enter, 13 in ASCII, would give 13 - 65 = -52 as a pair
    // number.
    if (key.extended || key.code == kBackspaceKey || key.code == kEnterKey) continue;
    const char choice = UpperCase(static_cast<char>(key.code));
    if (choice == 'X') break;
    if (choice == 'K') {
      EditDefault(kit, context);
    } else {
      // With X and K already handled, only A to J remain, which gives pairs 0 to 9. No repaint
      // follows in the loop because EditPair and EditDefault redraw their own rows.
      EditPair(kit, context, choice - 'A');
    }
  }
  if (opened) kit.CloseWindow();
  FinishProfileChanges(item);
}

void EditExcludes(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  ShowHelp(kit, "Enter Security Profiles that you DO NOT want upgraded!");
  const std::uint8_t attr = Attr(colour::kWhite, colour::kCyan);
  const bool opened = kit.OpenWindow(31, 5, 49, 18, attr, attr, attr, "[Excludes]");
  // The hint at column 2 puts the profile at column 6, where it is edited, so the field's
  // fill never outlasts the edit.
  const auto show = [&](int k) {
    KeyHint(kit, 2, k + 1, static_cast<char>('0' + k),
            " " + Fit(item.ExcludedProfiles[static_cast<std::size_t>(k)], kProfileNameLength),
            colour::kBlue, colour::kBlack, colour::kCyan);
  };
  for (int k = 0; k < kItemProfileCount; ++k) show(k);
  KeyHint(kit, 2, 12, 'X', " Exit", colour::kBlue, colour::kBlack, colour::kCyan);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = ReadKeyIn(kit, "0123456789Xx");
    if (key.extended || key.code == kBackspaceKey || key.code == kEnterKey) continue;
    // X has to be caught before the digit is converted, since 'X' - '0' is 40 and would index far
    // past the list.
    if (UpperCase(static_cast<char>(key.code)) == 'X') break;
    const int k = key.code - '0';
    EditLineOptions options;
    options.force_upper = true;
    // EditLine changes the stored entry directly. Unlike the conditional changes, the name is kept
    // as typed in upper case, with no profile lookup.
    EditLine(kit, "", k + 1, 6, static_cast<int>(kProfileNameLength), attr, kLineEditAttr,
             item.ExcludedProfiles[static_cast<std::size_t>(k)], options);
    show(k);
  }
  if (opened) kit.CloseWindow();
}

}  // namespace paxly::setup
