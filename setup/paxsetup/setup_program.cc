/*
 * Runs the setup program from its start-up loads to the closing screen. RunSetup calls StartUp to
 * fill the SetupContext from the files and the command-line argument, shows the about box, runs
 * the WCSEC.DAT refresh if it is offered, and hands over to MainMenu. The menu sends each key to
 * an editor that works on the same Kit and SetupContext, so what one screen changes is seen by the
 * next. StartUp has to come first, because the menu's window size and its keys depend on the flags
 * and configuration it loads.
 */
#include "setup/paxsetup/setup_program.h"

#include <array>

#include "common/item_files.h"
#include "common/version.h"
#include "common/profiles.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/config/preferences_editor.h"
#include "setup/config/system_config_editor.h"
#include "setup/kit/frame.h"
#include "setup/kit/helpers.h"
#include "setup/payment/payment_menu.h"

namespace paxly::setup {
namespace {

constexpr char kStartTitle[] = "Paxly Setup Program";
constexpr char kMenuTitle[] = "Paxly Setup";
constexpr char kClosingLine[] = "Thank you for using Paxly Setup. Your changes have been saved.";

constexpr std::uint8_t kMenuWindowAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kMenuFrameAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kMenuTitleAttr = Attr(colour::kYellow, colour::kBlue);

// column and row are screen positions of the opening bracket; the text follows three columns later
// and brings its own leading blank.
struct MenuEntry {
  char key;
  const char* text;
  int column;
  int row;
};

// A key listed here also needs a place in MainMenuKeys and a case in MainMenu; this table only
// draws. Row 17 is the last that fits the shorter window, whose lower edge is on row 18.
constexpr std::array<MenuEntry, 7> kMainEntries = {{
    {'1', " Preferences (PAXSETUP)", 10, 11},
    {'2', " Preferences (PAXLY)", 10, 12},
    {'S', " Setup Cards / Checks", 10, 13},
    {'M', " Make / Edit SYSTEM.CFG", 10, 14},
    {'C', " Category Setup", 10, 15},
    {'V', " View..Edit..Add Items", 10, 16},
    {'X', " Exit PAXSETUP", 10, 17},
}};
// Sits on row 18, which is inside the window only when OpenMenuWindows has made it end on row 19.
constexpr MenuEntry kRefreshEntry = {'F', " Freshen WCSEC.DAT file", 10, 18};
constexpr std::array<MenuEntry, 3> kCodesEntries = {{
    {'T', " TABS codes setup", 46, 11},
    {'P', " Private codes setup", 46, 12},
    {'B', " BBS 900 codes setup", 46, 13},
}};

// The product name in block letters, four rows high.
constexpr std::array<const char*, 4> kLogo = {{
    "\xDB\xDB\xDB\xDB    \xDB\xDB\xDB   \xDB   \xDB  \xDB      \xDB   \xDB",
    "\xDB   \xDB  \xDB   \xDB   \xDB \xDB   \xDB       \xDB \xDB ",
    "\xDB\xDB\xDB\xDB   \xDB\xDB\xDB\xDB\xDB   \xDB \xDB   \xDB        \xDB  ",
    "\xDB      \xDB   \xDB  \xDB   \xDB  \xDB\xDB\xDB\xDB\xDB    \xDB  ",
}};
constexpr char kLogoCaption[] = "S E T U P";

// The about box's lines inside its frame (26 columns).
constexpr std::array<const char*, 8> kAboutLines = {{
    " Paxly Setup  V. " PAXLY_VERSION " ",
    "",
    " The sysop's editor for",
    " the store's settings,",
    " catalogue and payments.",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    " Runs on the console only",
    " and shares the door files",
}};

void DrawBanner(Kit& kit) {
  const std::uint8_t frame = Attr(colour::kWhite, colour::kBlue);
  const std::uint8_t logo = Attr(colour::kYellow, colour::kBlue);
  // The frame on rows 2 and 7 leaves rows 3 to 6 for the four logo lines.
  DrawDoubleBox(kit, 2, 2, 79, 7, frame);
  for (int i = 0; i < 4; ++i) kit.WriteAbsolute(10, 3 + i, kLogo[static_cast<std::size_t>(i)], logo);
  kit.WriteAbsolute(52, 4, kLogoCaption, logo);
}

// For M at column 10 the bracket goes to 10, the letter to 11, the closing bracket to 12 and the
// text starts at 13.
void DrawEntry(Kit& kit, const MenuEntry& entry) {
  kit.WriteAbsolute(entry.column, entry.row, "[", Attr(colour::kWhite, colour::kBlue));
  kit.WriteAbsolute(entry.column + 1, entry.row, std::string(1, entry.key),
                    Attr(colour::kYellow, colour::kBlue));
  kit.WriteAbsolute(entry.column + 2, entry.row, "]", Attr(colour::kWhite, colour::kBlue));
  kit.WriteAbsolute(entry.column + 3, entry.row, entry.text,
                    Attr(colour::kLightCyan, colour::kBlue));
}

// Leaves two windows open; the caller has to close both.
void OpenMenuWindows(Kit& kit, const SetupContext& context) {
  const bool refresh = RefreshOffered(context);
  // The window is a row longer under Wildcat 3.xx whether or not the refresh entry (which
  // needs a home directory too) is in it.
  kit.OpenWindow(8, 9, 37, context.flags.Wildcat3 ? 19 : 18, kMenuWindowAttr, kMenuFrameAttr, kMenuTitleAttr,
                 "[Main Setup Menu]");
  kit.OpenWindow(44, 9, 73, 14, kMenuWindowAttr, kMenuFrameAttr, kMenuTitleAttr,
                 "[Codes Setup Menu]");
  for (const MenuEntry& entry : kMainEntries) DrawEntry(kit, entry);
  if (refresh) DrawEntry(kit, kRefreshEntry);
  for (const MenuEntry& entry : kCodesEntries) DrawEntry(kit, entry);
}

void DrawScreen(Kit& kit) {
  DrawBackdrop(kit);
  DrawBanner(kit);
}

}  // namespace

void ShowAboutBox(Kit& kit) {
  const std::uint8_t attr = Attr(colour::kYellow, colour::kBlue);
  DrawDoubleBox(kit, 27, 6, 54, 16, attr);
  // The frame leaves columns 28 to 53, which is 26 characters, and the eight lines take rows 7 to
  // 14. The cut at 26 keeps a longer line from running over the right edge.
  for (std::size_t i = 0; i < kAboutLines.size(); ++i) {
    kit.WriteAbsolute(28, 7 + static_cast<int>(i), std::string_view(kAboutLines[i]).substr(0, 26),
                      attr);
  }
}

// Sets every field it uses afresh, so a second call with the same context carries nothing over
// from the first. The order matters: the overrides are stored before SYSTEM.CFG is loaded and the
// flags are derived, and the sysop's name must be loaded before it is copied into the door
// preferences.
void StartUp(Kit& kit, SetupContext& context, const std::optional<std::string>& argument) {
  kit.Options() = KitOptions{};
  context.door_preferences = DoorPreferences::Defaults();
  context.setup_preferences = LoadSetupPreferences(context.directory);
  ApplyPreferences(kit.Options(), context.setup_preferences);
  context.card = LoadCardSetup(context.directory);
  EnsureProfileList(context.directory);
  context.current_category = 'A';
  context.categories = CategoryTable::Defaults();
  context.wildcat_home_override.reset();
  context.bbs_type_override.reset();
  if (argument) {
    if (*argument == "3" || *argument == "4") {
      context.bbs_type_override = (*argument)[0];
    } else {
      context.wildcat_home_override = *argument;
    }
  }
  context.config = SystemConfig::Defaults();
  context.codes = CodesSetup{};
  ItemFiles items(context.directory, kit.Reporter(), kit.FileWaitClock());
  // Counted for A because that is the current category set above.
  context.item_count = items.CountItems('A');
  context.item_position = 0;
  context.clipboard.reset();
  context.codes = LoadCodes(context.directory);
  // Comes after the argument is handled, so that a home directory given there shows in
  // context.config while the file keeps its own.
  ReloadSystemConfig(context);
  DeriveFlags(context);  // the type override applies before the flags are derived
  DrawHeader(kit, kStartTitle, kit.ClockDevice().Now());
  DrawNoticeRow(kit);
  context.door_preferences =
      LoadDoorPreferencesForSetup(context.directory, context.door_preferences);
  FillLastchgName(context.door_preferences, context.config.SysopName);
}

// Worked out anew for each round of the menu, since an edit of SYSTEM.CFG can make the refresh
// available or take it away.
std::string MainMenuKeys(const SetupContext& context) {
  return RefreshOffered(context) ? "12BCFMPSTVX" : "12BCMPSTVX";
}

std::optional<char> AskCategory(Kit& kit, SetupContext& context) {
  ShowBriefCategoryList(kit, context);
  // Taken after the list is drawn, so the close at the end removes one window if there is one and
  // is skipped if none is open.
  const int depth = kit.WindowCount();
  std::optional<char> chosen;
  for (;;) {
    kit.GotoXY(2, 12);
    // Keeps the background in force: attribute 0x1F gives 1, and so does 0x9F, because the mask
    // drops the top bit.
    kit.SetColor(colour::kWhite, (kit.Attribute() >> 4) & 7);
    kit.Write("Which Category [A-J] e[X]it):");
    PromptArrow(kit, false);
    kit.SetCursor(CursorShape::kNormal);
    // Small letters are accepted and folded, so c and C both choose category C. An answer that is
    // neither A to J nor X asks again.
    const char answer = UpperCase(ReadShortField(kit, 1, "ABCDEFGHIJXabcdefghijx")[0]);
    if (answer == 'X') break;
    if (answer >= 'A' && answer <= 'J') {
      chosen = answer;
      break;
    }
  }
  kit.SetCursor(CursorShape::kHidden);
  if (depth > 0) kit.CloseWindow();
  return chosen;
}

void MainMenu(Kit& kit, SetupContext& context) {
  bool redraw = true;
  for (;;) {
    if (redraw) DrawScreen(kit);
    redraw = false;
    // The menu has no help of its own; blanking it here keeps the last screen's help from
    // standing under the next screen that has none either (categories, preferences).
    ShowHelp(kit, {});
    OpenMenuWindows(kit, context);
    kit.SetCursor(CursorShape::kHidden);
    const std::string keys = MainMenuKeys(context);
    char key = 0;
    while (key == 0) {
      const KeyPress pressed = kit.ReadKey();
      // An extended key's code is not a character; without this it could be mistaken for a menu
      // letter.
      if (pressed.extended) continue;
      const char upper = UpperCase(static_cast<char>(pressed.code));
      if (keys.find(upper) != std::string::npos) key = upper;
    }
    // One close for each window of OpenMenuWindows, done before the dispatch so that the editors
    // and the exit both start without the menu on screen.
    kit.CloseWindow();
    kit.CloseWindow();
    switch (key) {
      case '1': EditSetupPreferences(kit, context); break;
      case '2': EditDoorPreferences(kit, context); break;
      case 'S': EditCardsAndChecks(kit, context); break;
      case 'M': EditSystemConfig(kit, context); break;
      case 'C': EditCategories(kit, context); break;
      case 'V':
        // X at the question gives nothing: the current category stays and the screen needs no full
        // redraw.
        if (auto category = AskCategory(kit, context)) {
          context.current_category = *category;
          EditItems(kit, context);
          DrawHeader(kit, kMenuTitle, kit.ClockDevice().Now());
          DrawNoticeRow(kit);  // the items editor's key hints leave the bottom row
          redraw = true;
        }
        break;
      case 'F': RefreshWcsec(kit, context); break;
      case 'T': EditCodes(kit, context, CodeKind::kTabs); break;
      case 'P': EditCodes(kit, context, CodeKind::kPrivate); break;
      case 'B': EditCodes(kit, context, CodeKind::kBbs900); break;
      case 'X': return;
    }
  }
}

int RunSetup(Kit& kit, SetupContext& context, const std::optional<std::string>& argument) {
  StartUp(kit, context, argument);
  DrawBackdrop(kit);
  ShowAboutBox(kit);
  AnyKeyBox(kit);
  DrawBackdrop(kit);
  // Runs between the about box and the menu, so a refresh that throws SetupExit ends the program
  // before the menu is seen.
  if (RefreshOffered(context)) RefreshWcsec(kit, context);
  MainMenu(kit, context);

  while (kit.WindowCount() > 0) kit.CloseWindow();
  for (int row = 1; row <= kScreenRows; ++row) kit.Screen().ClearRow(row);
  // The box ends on row 16, clear of the closing line on row 22 and the cursor on row 23.
  ShowAboutBox(kit);
  kit.SetAttribute(kDefaultAttribute);
  kit.SetCursor(CursorShape::kNormal);
  kit.WriteAbsolute(1, 22, kClosingLine, kDefaultAttribute);
  kit.GotoXY(1, 23);
  kit.Present();
  // Reached only by leaving the menu with X; other exit codes travel to main in a SetupExit.
  return 0;
}

}  // namespace paxly::setup
