/*
 * Draws the two menus side by side and runs the caller's choice until a logoff or quit flag is
 * set. ShowMainMenu builds the string of allowed keys while it draws, and MainMenuLoop gives that
 * string to PickKey, so a key that is not offered is not accepted. Handlers change the basket and
 * the state, which is why the whole menu is drawn and its entries worked out again on each turn.
 * The end of the visit is only flagged here; the closing screens and the hang-up belong to the
 * caller of MainMenuLoop.
 */
#include "door/store/main_menu.h"

#include "door/screen/display_files.h"
#include "door/screen/log_entries.h"
#include "door/store/basket_screens.h"
#include "door/store/browse.h"
#include "door/store/category_rules.h"

namespace paxly {
namespace {

struct SecondEntry {
  char key;
  const char* text;
};

// Codes are offered only while the basket is empty. Unlike the categories, a local visit gets no
// exemption from the minimum age: with a minimum of 18, an unknown age of 0 hides the entry.
bool CodeShown(Store& store, bool offered, CodeKind kind) {
  return store.basket.Empty() && offered &&
         store.state.CallerAge >= store.records.codes.CodeMinimumAge[KindIndex(kind)];
}

// The second menu's entries after "?", "P" and "Q" that this caller sees, in their order.
std::vector<SecondEntry> ShownEntries(Store& store) {
  const bool lines = !store.basket.Empty();
  std::vector<SecondEntry> shown;
  if (lines) shown.push_back({'Y', "our order, REVIEW or EDIT!"});
  if (CodeShown(store, store.state.TabsOffered, CodeKind::kTabs)) {
    shown.push_back({'T', "abs 900 Prepaid Access Codes"});
  }
  if (CodeShown(store, store.state.Bbs900Offered, CodeKind::kBbs900)) {
    shown.push_back({'9', "BBS 900 Prepaid Access Codes"});
  }
  if (CodeShown(store, store.state.PrivateOffered, CodeKind::kPrivate)) {
    shown.push_back({'R', "edeem Prepaid Access Codes"});
  }
  if (lines) shown.push_back({'$', " PAY FOR YOUR ORDER!"});
  if (store.records.preferences.PermitLogoff) shown.push_back({'L', "ogOff BBS - Goodbye"});
  return shown;
}

// The prompt starts at column 44 and takes 10 characters plus the first name. For a name of 4 it
// ends at column 57 and the key is read at 64, which leaves six columns for the arrow.
int PromptColumn(Store& store) {
  return 60 + static_cast<int>(store.io.Caller().FirstName.size());
}

// Shows the code's help file, waiting for a key only if there was one to show, then hands the key
// to the redeem hook if one is set. A key that is not in the table does nothing.
void RedeemKey(Store& store, char key) {
  struct Code {
    char key;
    const char* help;
    const char* log;
  };
  static const Code kCodes[] = {
      {'T', "TABS.HLP", "REDEEM TABS CODE"},
      {'R', "PRIVATE.HLP", "REDEEM PRIVATE CODE"},
      {'9', "BBS900.HLP", "REDEEM BBS 900 CODE"},
  };
  for (const Code& code : kCodes) {
    if (code.key != key) continue;
    store.io.ClearScreen();
    if (TypeFile(store.io, code.help)) store.screen.PressAnyKey();
    store.Log(code.log);
    if (store.hooks.redeem_code) store.hooks.redeem_code(store, key);
  }
}

}  // namespace

std::string VisitLogLine(Store& store, int mark) {
  return VisitLine(store.calendar.FormatNow("hh:mm:ss"), store.io.Caller().UserName,
                   store.CallerProfile(), static_cast<VisitMark>(mark),
                   store.calendar.FormatToday("mm/dd/yy"));
}

// n counts from 1 and the table from 0. The answer depends on CallerAge and LocalVisit, so both
// must be set before the menu is drawn.
bool CategoryVisible(Store& store, int n) {
  return CategoryVisible(store.records.categories.Category(n - 1),
                         Visitor{store.CallerProfile(), store.state.CallerAge,
                                 store.state.LocalVisit});
}

std::string ShowMainMenu(Store& store) {
  DoorIo& io = store.io;
  Screen& s = store.screen;
  store.Log("MAIN MENU");
  io.SetColor(15, 0);
  s.Backdrop();

  std::string allowed;
  for (int n = 1; n <= kCategoryCount; ++n) {
    if (CategoryVisible(store, n)) allowed += CategoryLetter(n - 1);
  }
  // The box grows with the number of visible categories: 3 of them give rows 8 to 12, with the
  // options on rows 9 to 11.
  const int v = static_cast<int>(allowed.size());
  s.DrawBox(3, 39, 8, v + 9, 14, 1, kBoxDoubleTop, "CATEGORIES", true);
  s.HelpBar();
  int row = 9;
  for (int n = 1; n <= kCategoryCount; ++n) {
    const char letter = CategoryLetter(n - 1);
    if (!store.records.categories.CategoryOpen[static_cast<std::size_t>(n - 1)] ||
        allowed.find(letter) == std::string::npos) {
      continue;
    }
    s.MenuOption(5, row++, letter,
                 " " + store.records.categories.CategoryName[static_cast<std::size_t>(n - 1)], 11,
                 false, 3, 1);
  }

  const std::vector<SecondEntry> shown = ShownEntries(store);
  // 14 rows for "?", "P", "Q", the separator and the prompt; one more per further entry.
  const int s_row = 14 + static_cast<int>(shown.size());
  // With 2 further entries s_row is 16: the entries take rows 12 and 13, the separator 14, the
  // prompt 15 and the bottom edge 16.
  s.DrawBox(42, 78, 8, s_row, 14, 1, kBoxDoubleTop, "ELSEWHERE", true);
  io.MoveCursor(42, s_row - 2);
  io.SendText("\xC6" + std::string(35, '\xCD') + "\xB5");

  const bool paging = s.InPagingHours();
  s.MenuOption(44, 9, '?', " Help / Information", 10, false, 14, 1);
  s.MenuOption(44, 10, 'P', "age the SysOp", 10, !paging, 3, 1);
  s.MenuOption(44, 11, 'Q', "uit Back to the BBS!!!", 10, false, 14, 1);
  row = 12;
  for (const SecondEntry& e : shown) {
    s.MenuOption(44, row, e.key, e.text, 10, false, 14, 1);
    // Writes the words a second time in colour 142, so this text and the one in ShownEntries must
    // be changed together.
    if (e.key == '$') {
      io.SetColor(142, 1);
      io.MoveCursor(48, row);
      io.SendText("PAY FOR YOUR ORDER");
    }
    ++row;
  }
  s.FlashHint("Select the CATEGORY that you would like to shop from.");
  io.SetColor(15, 1);
  io.MoveCursor(44, s_row - 1);
  io.SendText("Pick One " + io.Caller().FirstName + " ");
  s.PromptArrow(140, 1);
  while (io.KeyWaiting()) io.GetKey();  // keys typed ahead are not answers to this menu

  // P is allowed only within paging hours, matching the entry drawn above.
  allowed += "?Q";
  if (paging) allowed += 'P';
  for (const SecondEntry& e : shown) allowed += e.key;
  return allowed;
}

bool ConfirmQuit(Store& store) {
  DoorIo& io = store.io;
  Screen& s = store.screen;
  s.Backdrop();
  s.HelpBar();
  s.DrawBox(19, 62, 9, 15, 1, 7, kBoxDoubleTop, "", true);
  io.MoveCursor(21, 10);
  io.SendText("You have " + std::to_string(store.basket.LineCount) +
              " item(s) tagged for Purchase.");
  io.MoveCursor(21, 11);
  io.SendText("If you quit now your order will be lost!");
  io.SetColor(4, 7);
  io.MoveCursor(21, 13);
  io.SendText("Quit NOW WITHOUT ordering [Y/N]=-> ");
  io.SetColor(12, 0);
  s.FlashHint("You have Tagged items, if you quit now your order will be cancelled!");
  // Only Y gives up the order; the other answer returns true and the caller stays.
  const unsigned char key = s.PickKey(CharSet::Of("YN"), false, false, 55, 13, 4, 7);
  if (key == 'Y') {
    store.Log("Quit without paying for the Order!");
    return false;
  }
  return true;
}

void MainMenuLoop(Store& store) {
  DoorIo& io = store.io;
  Screen& s = store.screen;
  while (!store.state.LogoffChosen && !store.state.QuitChosen) {
    const std::string allowed = ShowMainMenu(store);
    // The same row as s_row - 1 in ShowMainMenu. It is right only while ShownEntries gives the
    // same count as when the menu was drawn, so nothing may change the basket in between.
    const int prompt_row = 14 + static_cast<int>(ShownEntries(store).size()) - 1;
    const char key = static_cast<char>(
        s.PickKey(CharSet::Of(allowed), true, true, PromptColumn(store), prompt_row, 14, 1));
    io.SetColor(15, 0);
    // None of the second menu's keys lies between A and J, so one key can serve both menus without
    // a clash.
    if (const std::optional<int> index = CategoryIndex(key);
        index && key >= 'A' && key <= 'J') {
      store.Log("Selected Category: " +
                store.records.categories.CategoryName[static_cast<std::size_t>(*index)]);
      store.state.CurrentCategory = key;
      // Counted afresh for the chosen category, because CloseEmptyCategories leaves the letter and
      // count of the last one it looked at.
      store.state.ItemCount = store.items.CountItems(key);
      BrowseCategory(store);
      continue;
    }
    switch (key) {
      case '$':
        Checkout(store);
        break;
      case 'T':
      case 'R':
      case '9':
        RedeemKey(store, key);
        break;
      case '?':
        if (FileExists(io, "MAIN.HLP")) {
          io.SetColor(15, 0);
          io.ClearScreen();
          io.ShowTextFile("MAIN.HLP", true);
          s.PressAnyKey();
          store.Log("Viewed MAIN.HLP");
        }
        break;
      case 'P':
        // Asked again because the hours may have ended while the menu was waiting for a key.
        if (s.InPagingHours()) s.PageTune();
        store.Log("Paged the SysOp");
        break;
      case 'Y':
        store.Log("Viewed order");
        ReviewBasket(store, ReviewMode::kMenu);
        break;
      case 'L':
        // An empty basket leaves without a question. The log line for a logoff is written after
        // the loop, unlike the one for Q below.
        if (store.basket.Empty() || !ConfirmQuit(store)) store.state.LogoffChosen = true;
        break;
      case 'Q':
        // This break leaves only the switch, so a caller who decides to stay gets the menu again.
        if (!store.basket.Empty() && ConfirmQuit(store)) break;
        s.FlashHint("Please Wait......  Returning you to the BBS");
        store.state.QuitChosen = true;
        store.services.LogActivity(VisitLogLine(store, static_cast<int>(VisitMark::kQuitToBbs)),
                                   false);
        break;
      default:
        break;
    }
  }
  io.SetColor(15, 0);
}

// Changes the table in memory only. It must run before the first menu, and it overwrites
// CurrentCategory and ItemCount as it goes.
void CloseEmptyCategories(Store& store) {
  for (int n = 1; n <= kCategoryCount; ++n) {
    const char letter = CategoryLetter(n - 1);
    store.state.CurrentCategory = letter;
    store.state.ItemCount = store.items.CountItems(letter);
    if (store.state.ItemCount <= 0) {
      store.records.categories.CategoryOpen[static_cast<std::size_t>(n - 1)] = false;
    }
  }
}

}  // namespace paxly
