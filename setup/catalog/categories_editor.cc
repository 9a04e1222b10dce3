// Main menu C: the ten categories' names, open or closed, security lists and minimum ages,
// written to STORES.DAT when the sysop leaves; and the brief list of main menu V.
#include <string>

#include "common/category_table.h"
#include "platform/pc_keys.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/catalog/category_edits.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/locked_save.h"

namespace paxly::setup {
namespace {

constexpr char kDoubleLine = '\xCD';   // the frame's double horizontal line
constexpr char kFrameJunction = '\xD1';  // where a single vertical line meets it
constexpr char kVerticalLine = '\xB3';
constexpr char kBottomJunction = '\xC1';

constexpr std::uint8_t kListAttr = Attr(colour::kWhite, colour::kCyan);
constexpr std::uint8_t kEditAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kPopupAttr = Attr(colour::kYellow, colour::kBlue);
// Columns inside the window, not on the screen. The title built in OpenFullList and the junctions
// under the list must keep to the same two numbers.
constexpr int kDividerColumns[] = {46, 67};

std::string Lines(int count) { return std::string(static_cast<std::size_t>(count), kDoubleLine); }

// Replaces whatever context.categories held, so edits not yet saved would be lost. Both entry
// points below call it before they draw.
void LoadCategories(Kit& kit, SetupContext& context) {
  context.categories = LoadCategoryTable(context.directory, WhenMissing::kCreate, kit.Reporter());
}

// ---- The lists ----

void DrawNameAndStatus(Kit& kit, const SetupContext& context, int n) {
  // Window rows count from 1, so category 0 (A) is on row 1 and category 9 (J) on row 10, just
  // above the rule on row 11.
  const int row = n + 1;
  WriteAt(kit, 2, row, std::string(1, CategoryLetter(n)), Attr(colour::kBlack, colour::kCyan));
  WriteAt(kit, 3, row, "> ", Attr(colour::kRed, colour::kCyan));
  // Starts on the blank of "> ", which it overwrites. The name fills columns 4 to 33 and the
  // status begins at 34; "...OPEN " and ".CLOSED" both have their last letter in column 40, so
  // either one fully replaces the other.
  WriteAt(kit, 4, row,
          ListedCategoryName(context.categories.CategoryName[n]) +
              std::string(OpenStatusText(context.categories.CategoryOpen[n])),
          Attr(colour::kBlue, colour::kCyan));
}

// 0 gives 'K' and 9 gives 'T'. The same letter serves two columns of the list: pressed alone it
// opens the security list, with Alt the minimum age.
char SecurityKey(int n) { return static_cast<char>('K' + n); }

// Redraws one row in place without clearing it, so each text must be as wide as the one it may
// replace: "Exclude" and "Include" have seven letters, and "none  " is padded to the six of
// "ACTIVE".
void DrawCategoryRow(Kit& kit, const SetupContext& context, int n) {
  const int row = n + 1;
  const std::uint8_t red = Attr(colour::kRed, colour::kCyan);
  const std::uint8_t black = Attr(colour::kBlack, colour::kCyan);
  DrawNameAndStatus(kit, context, n);
  WriteAt(kit, 43, row, "<", red);
  WriteAt(kit, 44, row, std::string(1, static_cast<char>('0' + n)), black);
  WriteAt(kit, 48, row, context.categories.ExcludeLevels[n] ? "Exclude" : "Include", black);
  WriteAt(kit, 57, row, SecurityListActive(context.categories.Category(n)) ? "ACTIVE" : "none  ",
          black);
  WriteAt(kit, 64, row, "<", red);
  WriteAt(kit, 65, row, std::string(1, SecurityKey(n)), black);
  WriteAt(kit, 69, row, MinimumAgeText(context.categories.MinimumAge[n]), black);
  WriteAt(kit, 72, row, "<", red);
  WriteAt(kit, 73, row, std::string(1, SecurityKey(n)), black);
}

void DrawFullList(Kit& kit, const SetupContext& context) {
  kit.SetAttribute(kListAttr);
  for (int n = 0; n < kCategoryCount; ++n) {
    // The constant is a single char with no terminating zero, so the length 1 has to be passed
    // along with its address.
    for (const int column : kDividerColumns) WriteAt(kit, column, n + 1, {&kVerticalLine, 1}, kListAttr);
    DrawCategoryRow(kit, context, n);
  }
  kit.SetAttribute(kListAttr);
  DrawLine(kit, 1, 11, kit.InnerWidth());
  // Has to follow DrawLine, which would otherwise draw over the junctions on row 11.
  for (const int column : kDividerColumns) WriteAt(kit, column, 11, {&kBottomJunction, 1}, kListAttr);
  WriteAt(kit, 2, 12,
          "[X]eXit * [A-J] Name * [0-9] Open/Close * [K-T] Security * [ALT K-T] Age",
          Attr(colour::kBlack, colour::kCyan));
}

// Builds the title so that its parts add up to the divider positions. 15 + 15 + 13 + 1 characters
// come before the first junction, making it the 45th; the second follows 21 later (1 + 6 + 3 + 8 +
// 2 between them), just as 67 - 46 = 21. Changing a title word means changing the Lines() count
// beside it.
bool OpenFullList(Kit& kit) {
  // The column titles sit over the dividers: the junctions land on columns 46 and 67.
  const std::string title = "[Category Name]" + Lines(15) + "[Open/Closed]" + kDoubleLine +
                            kFrameJunction + kDoubleLine + "[Type]" + Lines(3) + "[Status]" +
                            Lines(2) + kFrameJunction + "[Age]";
  return kit.OpenWindow(3, 8, 78, 21, kListAttr, kListAttr, kListAttr, title);
}

// ---- The single editors ----

void EditName(Kit& kit, SetupContext& context, int n) {
  // Remembered so that CloseWindow runs only for a window this call really opened; the other
  // editors here pair the two in the same way.
  const bool opened =
      kit.OpenWindow(24, 12, 57, 14, kPopupAttr, kPopupAttr, kPopupAttr, "[Category Name]");
  // The opening bracket is in column 2, so the edit field starts in column 3, on the first
  // underscore.
  WriteAt(kit, 2, 1, "[" + std::string(kCategoryNameCapacity, '_') + "]", kPopupAttr);
  // The sysop edits a copy. Only an accepted edit reaches the table; any other ending leaves the
  // stored name as it was.
  std::string name = context.categories.CategoryName[n];
  if (EditLine(kit, "", 1, 3, static_cast<int>(kCategoryNameCapacity), kPopupAttr, kEditAttr,
               name) == EditEnd::kAccepted) {
    context.categories.CategoryName[n] = name;
  }
  if (opened) kit.CloseWindow();
}

void EditMinimumAge(Kit& kit, SetupContext& context, int n) {
  const bool opened = kit.OpenWindow(23, 12, 58, 17, kPopupAttr, kPopupAttr, kPopupAttr,
                                     "[Minimum Age 0 - 99]");
  WriteAt(kit, 15, 1, "[__]", kPopupAttr);
  kit.SetAttribute(kPopupAttr);
  DrawLine(kit, 1, 2, kit.InnerWidth());
  const std::string name = TrimRight(context.categories.CategoryName[n]);
  // Centres the name: with an inner width of 34, a name of 17 characters starts at (34 - 17) / 2 +
  // 1 = 9. The max() keeps the column at 1 or more when the name is wider than the window.
  WriteAt(kit, std::max(1, (kit.InnerWidth() - static_cast<int>(name.size())) / 2 + 1), 2, name,
          Attr(colour::kGreen, colour::kBlue));
  WriteAt(kit, 1, 3, " Caller Must be at least this age", Attr(colour::kCyan, colour::kBlue));
  WriteAt(kit, 1, 4, " to buy from or see this category", Attr(colour::kCyan, colour::kBlue));
  // Set once, before the loop, so a refused entry is still in the field when the sysop gets it
  // back.
  std::string text = std::to_string(context.categories.MinimumAge[n]);
  for (;;) {
    if (EditLine(kit, "", 1, 16, static_cast<int>(kMinimumAgeDigits), kPopupAttr, kEditAttr,
                 text) == EditEnd::kCancelled) {
      break;
    }
    // Tests whether there is a value, not whether it is nonzero: an emptied field gives age 0,
    // which is stored. Two characters cannot spell a number above 99, so what gets refused here is
    // a negative one such as "-5".
    if (const auto age = MinimumAgeFromText(text)) {
      context.categories.MinimumAge[n] = *age;
      break;
    }
    // Refused, not cut to fit: the sysop types it again.
    FlashFor(kit, "  The minimum age must be 0 to 99!  ", true, kRefusalPause);
  }
  if (opened) kit.CloseWindow();
}

// Entry e is on row e + 2, so the ten entries take rows 2 to 11 and row 12 is left for the include
// or exclude line. EditSecurityEntry places its field by the same sum.
void DrawSecurityEntries(Kit& kit, const SecurityList& list) {
  for (int e = 0; e < kSecurityEntryCount; ++e) {
    WriteAt(kit, 1, e + 2, RightAligned(e, 2),
            Attr(colour::kBlack, colour::kLightGrey));
    WriteAt(kit, 3, e + 2, "> ", Attr(colour::kRed, colour::kLightGrey));
    // Fit pads to the full field width, so a short entry wipes out a longer one drawn there
    // before.
    WriteAt(kit, 5, e + 2, Fit(list[static_cast<std::size_t>(e)], kProfileNameCapacity),
            Attr(colour::kBlue, colour::kLightGrey));
  }
}

void DrawListKind(Kit& kit, bool exclude) {
  WriteAt(kit, 5, 12, exclude ? "EXCLUDE" : "INCLUDE", Attr(colour::kRed, colour::kLightGrey));
}

// Returns a digit, 'T' or 'X', with letters in upper case, so the caller need not test for small
// ones.
char AskSecurityKey(Kit& kit) {
  const bool opened = kit.OpenWindow(18, 18, 63, 20, kPopupAttr, kPopupAttr, kPopupAttr, {});
  kit.GotoXY(1, 1);
  const std::uint8_t white = Attr(colour::kWhite, colour::kBlue);
  const std::uint8_t yellow = Attr(colour::kYellow, colour::kBlue);
  const std::uint8_t cyan = Attr(colour::kLightCyan, colour::kBlue);
  WritePieces(kit, {{" [", white}, {"X", yellow}, {"]", white}, {"= eXit and Save ", cyan},
                    {"[0 ", white}, {"-", yellow}, {" 9]", white}, {" to EDIT", cyan}});
  PromptArrow(kit, true);
  char choice = 0;
  while (choice == 0) {
    const KeyPress key = ReadKeyIn(kit, "0123456789TXtx");
    // Backspace, Enter and extended keys leave choice at 0, and the loop reads again.
    if (!key.extended && key.code != kBackspaceKey && key.code != kEnterKey) {
      choice = UpperCase(static_cast<char>(key.code));
    }
  }
  // The popup has to be gone before the caller draws again, because the caller's coordinates are
  // meant for the security levels window.
  if (opened) kit.CloseWindow();
  return choice;
}

void EditSecurityEntry(Kit& kit, SetupContext& context, SecurityList& list, int e) {
  std::string& entry = list[static_cast<std::size_t>(e)];
  std::string typed = entry;
  EditLineOptions options;
  // Also lets "none" typed in small letters count as an unused entry, since UnusedSecurityEntry
  // compares with capitals.
  options.force_upper = true;
  if (EditLine(kit, "", e + 2, 5, static_cast<int>(kProfileNameCapacity),
               Attr(colour::kBlue, colour::kLightGrey), kEditAttr, typed,
               options) == EditEnd::kCancelled) {
    return;
  }
  // Leaving "NONE" as it stood is no profile name to look up.
  if (!typed.empty() && !UnusedSecurityEntry(typed) &&
      !LookupProfileOnScreen(kit, context, typed)) {
    // A failed lookup empties the text, and the next statement turns empty text into "NONE". The
    // entry's former name is therefore dropped, not restored.
    typed.clear();
  }
  // "NONE" typed without its blanks is replaced by the padded constant, so unused entries are
  // stored in one form.
  entry = UnusedSecurityEntry(typed) ? std::string(kUnusedSecurityEntry)
                                     : StoredSecurityEntry(typed);
  // May move the new name: typed into entry 7 with only entries 0 and 1 in use, it ends up in
  // entry 2. After this, the reference entry may show a different name.
  TidySecurityList(list);
}

// Works directly on the table in context, so changes here cannot be cancelled. X only closes this
// window; the file is written when the sysop leaves the main list.
void EditSecurityLevels(Kit& kit, SetupContext& context, int n) {
  const bool opened = kit.OpenWindow(30, 2, 50, 16, Attr(colour::kWhite, colour::kLightGrey),
                                     Attr(colour::kWhite, colour::kLightGrey),
                                     Attr(colour::kBlue, colour::kLightGrey), "[Security Levels]");
  SecurityList& list = context.categories.SecurityLevels[static_cast<std::size_t>(n)];
  bool& exclude = context.categories.ExcludeLevels[static_cast<std::size_t>(n)];
  DrawSecurityEntries(kit, list);
  WriteAt(kit, 2, 12, "T", Attr(colour::kBlack, colour::kLightGrey));
  WriteAt(kit, 3, 12, "> ", Attr(colour::kRed, colour::kLightGrey));
  DrawListKind(kit, exclude);
  WriteAt(kit, 13, 12, "levels", Attr(colour::kBlue, colour::kLightGrey));
  WriteAt(kit, 5, 13, "listed above!", Attr(colour::kBlue, colour::kLightGrey));
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const char choice = AskSecurityKey(kit);
    if (choice == 'X') break;
    if (choice == 'T') {
      exclude = !exclude;
      DrawListKind(kit, exclude);
      continue;
    }
    // X and T are dealt with above, so choice is a digit here and '7' - '0' gives entry 7.
    EditSecurityEntry(kit, context, list, choice - '0');
    // All ten are redrawn because tidying may have changed entries other than the edited one.
    DrawSecurityEntries(kit, list);
  }
  if (opened) kit.CloseWindow();
}

// The category of Alt+K .. Alt+T, if the key is one.
std::optional<int> AltCategory(const KeyPress& key) {
  // A plain character can have the same number as an Alt key's scan code: '%' is 0x25, and so is
  // Alt+K.
  if (!key.extended) return std::nullopt;
  for (int n = 0; n < kCategoryCount; ++n) {
    // Scan codes follow the keyboard's layout, not the alphabet, so the category is searched for
    // and not worked out by subtraction.
    if (key.code == AltScanCode(SecurityKey(n))) return n;
  }
  return std::nullopt;
}

}  // namespace

// Runs the full list: each key changes context.categories in memory and redraws what it touched.
// The loop ends only after a successful save, so there is no way out that discards the edits.
void EditCategories(Kit& kit, SetupContext& context) {
  LoadCategories(kit, context);
  const bool opened = OpenFullList(kit);
  DrawFullList(kit, context);
  for (;;) {
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = kit.ReadKey();
    // Has to come before the test that drops extended keys, as the Alt keys are extended
    // themselves.
    if (const auto n = AltCategory(key)) {
      EditMinimumAge(kit, context, *n);
      DrawCategoryRow(kit, context, *n);
      continue;
    }
    if (key.extended) continue;
    // Enter counts as X. After a failed save, 'X' fits none of the ranges below, and the loop
    // simply reads the next key.
    const char choice =
        key.code == kEnterKey ? 'X' : UpperCase(static_cast<char>(key.code));
    // A door reading STORES.DAT is waited for; one that holds it past the wait keeps the
    // editor open with nothing lost, and X tries again.
    if (choice == 'X' &&
        SaveUnderLock(kit, context.directory, kStoresFileName,
                      [&] { SaveCategoryTable(context.directory, context.categories); })) {
      break;
    }
    if (choice >= 'A' && choice <= 'J') {
      EditName(kit, context, choice - 'A');
      DrawFullList(kit, context);
    } else if (choice >= 'K' && choice <= 'T') {
      EditSecurityLevels(kit, context, choice - 'K');
      DrawFullList(kit, context);
    } else if (choice >= '0' && choice <= '9') {
      bool& open = context.categories.CategoryOpen[static_cast<std::size_t>(choice - '0')];
      open = !open;
      DrawCategoryRow(kit, context, choice - '0');
    }
  }
  if (opened) kit.CloseWindow();
}

// Reads no key and returns with its window still open, so closing it is left to the caller. The
// title is 15 + 19 + 8 = 42 characters, the full inner width of a window from column 19 to 62.
void ShowBriefCategoryList(Kit& kit, SetupContext& context) {
  // The names as STORES.DAT holds them now, not as the start-up's defaults.
  LoadCategories(kit, context);
  kit.OpenWindow(19, 8, 62, 21, kListAttr, kListAttr, kListAttr,
                 "[Category Name]" + Lines(19) + "[Status]");
  for (int n = 0; n < kCategoryCount; ++n) DrawNameAndStatus(kit, context, n);
  kit.SetAttribute(kListAttr);
  DrawLine(kit, 1, 11, kit.InnerWidth());
}

}  // namespace paxly::setup
