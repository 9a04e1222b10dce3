/*
 * Runs two key-driven option screens that edit the preferences held in the SetupContext and write
 * them to disk after X. Both work on a reference into the context, so a change is live in memory
 * before it is saved. The first screen is driven by a table of yes/no options and hands each
 * toggle to the kit at once. The second mixes toggles with text fields and redraws all its values
 * after each accepted key. Saving goes through SaveUnderLock once the window is closed.
 */
#include "setup/config/preferences_editor.h"

#include <string>

#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/locked_save.h"
#include "setup/kit/screen_parts.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWindowAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kTitleAttr = Attr(colour::kBlue, colour::kGreen);
constexpr std::uint8_t kExitAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kYesNoAttr = Attr(colour::kLightCyan, colour::kBlue);
constexpr std::uint8_t kFieldAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kNoteAttr = Attr(colour::kLightGrey, colour::kBlue);
constexpr int kYesNoColumn = 42;
constexpr char kDefaultProtocol[] = "DSZ.COM";

void OptionLine(Kit& kit, int row, char key, std::string_view label) {
  KeyHint(kit, 2, row, key, label, colour::kYellow, colour::kWhite, colour::kBlue);
}

void YesNo(Kit& kit, int row, bool value) {
  // "NO " carries a trailing blank so that it covers all three letters of a former "YES".
  WriteAt(kit, kYesNoColumn, row, value ? "YES" : "NO ", kYesNoAttr);
}

void TextValue(Kit& kit, int column, int row, std::string_view text, std::size_t width) {
  WriteAt(kit, column, row, Fit(text, width), kYesNoAttr);
}

// A text option edited in place (fill "_", blue on cyan, trimmed); Esc keeps the old text.
void EditOption(Kit& kit, int row, int column, int length, bool upper, std::string& value) {
  EditLineOptions options;
  options.force_upper = upper;
  // The same attribute is passed twice, so the field keeps one colour. The caller must repaint the
  // value afterwards to return it to kYesNoAttr.
  EditLine(kit, "", row, column, length, kFieldAttr, kFieldAttr, value, options);
}

}  // namespace

void EditSetupPreferences(Kit& kit, SetupContext& context) {
  SetupPreferences& prefs = context.setup_preferences;
  kit.OpenWindow(17, 6, 63, 18, kWindowAttr, kWindowAttr, kTitleAttr,
                 "[Your PAXSETUP Preferences]");
  // One row of the screen: its key, its position, its label and the member it flips. The pointer
  // to member lets drawing and toggling share one loop, so a further yes/no option needs just a
  // table entry with an unused key and row.
  struct Option {
    char key;
    int row;
    const char* label;
    bool SetupPreferences::*field;
  };
  static constexpr Option kOptions[] = {
      {'A', 2, " Exploding / Imploding Windows.....:", &SetupPreferences::ExplodingWindows},
      {'B', 4, " Do you want Sound Effects.........:", &SetupPreferences::SoundEffects},
      {'C', 6, " Insert Mode as the Default........:", &SetupPreferences::InsertByDefault},
      {'D', 8, " Start with Cursor at End of Line..:", &SetupPreferences::CursorAtEnd},
      {'E', 10, " Erase line with first keystroke...:", &SetupPreferences::EraseOnFirstKey},
  };
  for (const Option& option : kOptions) {
    OptionLine(kit, option.row, option.key, option.label);
    YesNo(kit, option.row, prefs.*option.field);
  }
  kit.WriteAbsolute(19, 18, "[PRESS (X) to eXit and Save PREF.DAT]", kExitAttr);
  kit.SetCursor(CursorShape::kHidden);
  for (;;) {
    const KeyPress key = kit.ReadKey();
    // An extended key's code is not a character, and could otherwise be mistaken for one of the
    // option letters.
    if (key.extended) continue;
    const char c = UpperCase(static_cast<char>(key.code));
    if (c == 'X') break;
    // A key that matches no entry falls through the loop and changes nothing. Keys in the table
    // must stay unique, or one press would flip several options.
    for (const Option& option : kOptions) {
      if (option.key != c) continue;
      prefs.*option.field = !(prefs.*option.field);
      YesNo(kit, option.row, prefs.*option.field);
      // The window itself still closes the way it opened: the kit remembers per window.
      ApplyPreferences(kit.Options(), prefs);
    }
  }
  kit.CloseWindow();
  SaveUnderLock(kit, context.directory, kSetupPreferencesFileName,
                [&] { SaveSetupPreferences(context.directory, prefs); });
}

void EditDoorPreferences(Kit& kit, SetupContext& context) {
  DoorPreferences& prefs = context.door_preferences;
  // Filled in before the first drawing, so the default is visible and is also what gets saved if X
  // is the first key.
  if (prefs.ProtocolPath.empty()) prefs.ProtocolPath = kDefaultProtocol;
  kit.OpenWindow(17, 1, 63, 21, kWindowAttr, kWindowAttr, kTitleAttr,
                 "[Your Paxly Online Preferences]");
  OptionLine(kit, 2, 'A', " Permit LOGOFF from Paxly......:");
  OptionLine(kit, 4, 'B', " Paxly QUIET all the time......:");
  OptionLine(kit, 6, 'C', " Send Form Feed after LASTCHG.#....:");
  OptionLine(kit, 8, 'D', " Currency sign (Example $).........:");
  // E and G have no label because their text fields need the row: the values start at columns 7
  // and 6, right after the key hint.
  OptionLine(kit, 10, 'E', "");
  OptionLine(kit, 14, 'F', " Allow caller to download RECEIPT..:");
  OptionLine(kit, 16, 'G', "");
  auto note = [&](int row, std::string_view text) { WriteAt(kit, 2, row, text, kNoteAttr); };
  note(11, "Enter persons NAME to send LASTCHG.# file to");
  note(12, "Also will be used as signature on RECEIPT.#");
  note(17, "Enter full PATH and FILENAME for DSZ or GSZ");
  note(18, "Default is DSZ.COM in your PAXLY directory");
  // Positions and widths here must match those given to EditOption below, or an edited value would
  // be redrawn in the wrong place or cut differently.
  auto show_all = [&] {
    YesNo(kit, 2, prefs.PermitLogoff);
    YesNo(kit, 4, prefs.QuietAlways);
    YesNo(kit, 6, prefs.FormFeedAfterLastchg);
    TextValue(kit, kYesNoColumn, 8, prefs.CurrencySign, 1);
    TextValue(kit, 7, 10, prefs.LastchgName, kLastchgNameCapacity);
    YesNo(kit, 14, prefs.DownloadReceipt);
    TextValue(kit, 6, 16, prefs.ProtocolPath, 35);
  };
  show_all();
  kit.WriteAbsolute(19, 21, "[PRESS (X) to eXit and Save OLPREF.DAT]", kExitAttr);
  for (;;) {
    // Hidden again on each pass, because a text field may have been edited since the last one.
    kit.SetCursor(CursorShape::kHidden);
    // Both cases are listed because the key is converted to upper case after it has been read.
    const KeyPress key = ReadKeyIn(kit, "ABCDEFGXabcdefgx");
    if (key.extended) continue;
    const char c = UpperCase(static_cast<char>(key.code));
    if (c == 'X') break;
    switch (c) {
      case 'A': prefs.PermitLogoff = !prefs.PermitLogoff; break;
      case 'B': prefs.QuietAlways = !prefs.QuietAlways; break;
      case 'C': prefs.FormFeedAfterLastchg = !prefs.FormFeedAfterLastchg; break;
      case 'F': prefs.DownloadReceipt = !prefs.DownloadReceipt; break;
      case 'D': EditOption(kit, 8, kYesNoColumn, 1, false, prefs.CurrencySign); break;
      case 'E':
        EditOption(kit, 10, 7, static_cast<int>(kLastchgNameCapacity), true, prefs.LastchgName);
        break;
      case 'G':
        EditOption(kit, 16, 6, 35, true, prefs.ProtocolPath);
        // An emptied path falls back to the default straight away, so show_all displays the name
        // that will be saved.
        if (prefs.ProtocolPath.empty()) prefs.ProtocolPath = kDefaultProtocol;
        break;
      default: break;
    }
    show_all();
  }
  kit.CloseWindow();
  SaveUnderLock(kit, context.directory, kDoorPreferencesFileName,
                [&] { SaveDoorPreferences(context.directory, prefs); });
}

}  // namespace paxly::setup
