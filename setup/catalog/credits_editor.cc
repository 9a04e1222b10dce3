// The credits editor: three Wildcat 4.xx credit amounts and the remove-expiry flag, for an
// item's cost screen or a list of access codes.
#include <limits>

#include "common/number_text.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWindowAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kValueAttr = Attr(colour::kWhite, colour::kCyan);
constexpr std::uint8_t kEditAttr = Attr(colour::kBlack, colour::kLightGrey);
constexpr int kValueColumn = 38;
// Enough for the largest amount, 2147483647, which has ten digits.
constexpr int kAmountDigits = 10;
constexpr std::int64_t kMaxCredits = std::numeric_limits<std::int32_t>::max();

// Blanks the field first, because a shorter number would leave old digits behind: 500 written over
// 12345 would read 50045.
void ShowAmount(Kit& kit, int row, std::int32_t amount) {
  WriteAt(kit, kValueColumn, row, std::string(kAmountDigits, ' '), kValueAttr);
  WriteAt(kit, kValueColumn, row, FormatWhole(amount), kValueAttr);
}

// The rows 2, 4, 6 and 8 appear in the hints, in the values below and again in EditCredits; moving
// a line means changing all three.
void DrawCredits(Kit& kit, const CreditAmounts& credits) {
  const struct {
    char key;
    int row;
    const char* label;
  } hints[] = {{'A', 2, " Add to Acc bal................:"},
               {'B', 4, " Add to N-mail bal.............:"},
               {'C', 6, " Add to Billing Credits........:"},
               {'D', 8, " Remove Expiration Date..[Y/N].:"}};
  for (const auto& hint : hints) {
    KeyHint(kit, 2, hint.row, hint.key, hint.label, colour::kYellow, colour::kBlue,
            colour::kCyan);
  }
  kit.SetAttribute(kWindowAttr);
  // 51 is the inner width of the window EditCredits opens, from column 14 to 66, and has to change
  // with it.
  DrawLine(kit, 1, 10, 51);
  const char* notes[] = {"A = Credits to be added. Range: (0 to 2147483647)",
                         "B = Credits to be added. Range: (0 to 2147483647)",
                         "C = Credits to be added. Range: (0 to 2147483647)",
                         "D = If set to Y then the expiration date will be",
                         "    removed & WCBill will handle all expirations",
                         "    based entirely on billing credits.         "};
  for (int i = 0; i < 6; ++i) {
    WriteAt(kit, 2, 11 + i, notes[i], Attr(colour::kBlack, colour::kCyan));
  }
  // Uses screen coordinates, not the window's: row 21 is the window's bottom border, which window
  // coordinates inside the frame do not cover.
  kit.WriteAbsolute(16, 21, "[PRESS (X) to eXit and Update CREDITS]",
                    Attr(colour::kBlack, colour::kLightGrey));
  ShowAmount(kit, 2, credits.account);
  ShowAmount(kit, 4, credits.netmail);
  ShowAmount(kit, 6, credits.billing);
  WriteAt(kit, kValueColumn, 8, YesNoText(credits.remove_expiry), kValueAttr);
}

// The edit is limited to 0 through kMaxCredits and works on the caller's amount. The value is
// redrawn afterwards whatever the outcome, which also puts back the normal colours.
void EditAmount(Kit& kit, int row, std::int32_t& amount) {
  EditLongInt(kit, "", row, kValueColumn, kAmountDigits, kValueAttr, kEditAttr, 0, kMaxCredits,
              amount);
  ShowAmount(kit, row, amount);
}

}  // namespace

// Changes the caller's credits as each field is edited; X only closes the window, and nothing is
// written to disk here. There is no key that restores the former amounts, so a caller wanting that
// must keep a copy.
void EditCredits(Kit& kit, SetupContext&, CreditAmounts& credits) {
  const bool opened = kit.OpenWindow(14, 3, 66, 21, kWindowAttr, kWindowAttr,
                                     Attr(colour::kBlack, colour::kCyan), "[Setup Credits]");
  DrawCredits(kit, credits);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = kit.ReadKey();
    // Extended keys become 0 and end in the beep. Without this, F7 to F10, whose scan codes are 65
    // to 68, would pass for the letters A to D.
    const char choice = key.extended ? 0 : UpperCase(static_cast<char>(key.code));
    switch (choice) {
      case 'A':
        EditAmount(kit, 2, credits.account);
        break;
      case 'B':
        EditAmount(kit, 4, credits.netmail);
        break;
      case 'C':
        EditAmount(kit, 6, credits.billing);
        break;
      case 'D':
        credits.remove_expiry = AskYesNo(kit, "", 8, kValueColumn, kValueAttr);
        break;
      case 'X':
        if (opened) kit.CloseWindow();
        return;
      default:
        TwoToneBeep(kit);
    }
  }
}

}  // namespace paxly::setup
