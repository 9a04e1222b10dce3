/*
 * Lets the caller look through the items of the current category, a page of rows or one item at a
 * time, and turns each key into a basket, download or checkout step. The code works on one shared
 * buffer, store.item: ReadItem fills it from a zero-based position, and the drawing, basket lookup
 * and tagging then act on whatever was read last. Callers see and type item numbers one higher
 * than the position. Each view loops over read, draw, offer the keys that make sense, act, and
 * returns to its caller on Q or after Checkout.
 */
#include "door/store/browse.h"

#include <algorithm>

#include "common/number_text.h"
#include "door/screen/display_files.h"
#include "door/screen/text_utils.h"
#include "door/store/basket_fill.h"
#include "door/store/basket_screens.h"
#include "door/store/download.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

constexpr std::string_view kInvalidItem = "Invalid Item!";

// A field holding nothing but blanks counts as no file, so D is then neither lit nor accepted.
bool HasAttachedFile(const ItemRecord& item) { return !TrimRight(item.AttachedFile).empty(); }

// Units of the buffered item in the basket, 0 when it is not there. The test for 0 must come
// before Line(n), which indexes n - 1 and would reach outside the array.
int BasketQuantity(Store& store) {
  const int n = FindItemLine(store.basket, store.item);
  return n == 0 ? 0 : store.basket.Line(n).Quantity;
}

// Draws a dividing line across a box, its ends falling on the box's sides. `inner` is the right
// column less the left column less 1: a box from 26 to 55 takes 28, one from 58 to 79 takes 20.
void Separator(Store& store, int column, int row, int inner) {
  TextAt(store, column, row, "\xC3" + std::string(static_cast<std::size_t>(inner), '\xC4') + "\xB4");
}

// Blanks columns 4 to 77 of rows 21 and 22, which lie inside the command box (columns 2 to 79,
// rows 20 to 23), so its frame stays. The colour is left at 15 on 4.
void BlankCommandRows(Store& store) {
  store.io.SetColor(15, 4);
  TextAt(store, 4, 21, std::string(74, ' '));
  TextAt(store, 4, 22, std::string(74, ' '));
}

char DisplayTypeMenu(Store& store) {
  Screen& s = store.screen;
  s.DrawBox(26, 55, 4, 17, 14, 1, kBoxDoubleTop, "DISPLAY TYPE", true);
  s.MenuOption(29, 6, 'D', "etailed descriptions", 11, false, 1, 1);
  s.MenuOption(29, 7, 'B', "rief descriptions", 11, false, 1, 1);
  TextAt(store, 29, 9, "Choose Detailed if you");
  TextAt(store, 29, 10, "want FULL descriptions");
  TextAt(store, 29, 11, "as each item displays!");
  TextAt(store, 29, 13, "Choose Brief to select");
  TextAt(store, 29, 14, "(1) line descriptions!");
  store.io.SetColor(14, 1);
  Separator(store, 26, 8, 28);
  Separator(store, 26, 15, 28);
  TextAt(store, 29, 16, "Pick One ");
  s.PromptArrow(142, 1);
  s.FlashHint("Select how you want to View the items being offered.");
  // B and D are the whole key set, which lets BrowseCategory treat anything but B as the detailed
  // view.
  const char view = static_cast<char>(s.PickKey(CharSet::Of("BD"), true, true, 45, 16, 14, 1));
  store.io.SetColor(15, 0);
  return view;
}

void DownloadAttached(Store& store) {
  if (DownloadFile(store, store.item.AttachedFile)) {
    store.Log("Downloded " + store.item.AttachedFile);
  }
}

// ---- Brief view -------------------------------------------------------------------------

void BriefCommandBox(Store& store) {
  Screen& s = store.screen;
  s.DrawBox(2, 79, 20, 23, 14, 4, kBoxDoubleTop, "", false);
  // Puts every key letter back in the menu's own colours. BriefView dims or highlights letters
  // afterwards, so this has to be drawn before that and again after a prompt has used the rows.
  DrawRedMenu(store, {
      {4, 21, 'Q', "uit to Main"},
      {20, 21, 'M', "ore (View More)"},
      {39, 21, 'B', "uy an Item"},
      {54, 21, '$', " PAY FOR YOUR ORDER"},
      {4, 22, 'D', "etails on an item"},
      {26, 22, 'C', "ancel an Item"},
  });
  ColoredAt(store, 55, 22, 14, 4, "Pick One ");
}

void BriefTableTop(Store& store) {
  SalesTaxNotice(store);
  store.screen.OrderTableHeader(2);
}

// Details mode: one item's screen with only "Q" and "D" until the caller goes back.
void BriefDetails(Store& store, int n);

// Draws the frame, labels and choices but not the item's values, which ShowItemDetails adds. With
// browse_mode false it colours the D by the buffered item, so an item must have been read first;
// with browse_mode true it can run before any read, because BrowseChoices colours the letters
// later.
void DetailScreen(Store& store, bool browse_mode);

// Each pass of the loop draws one page from `position` and handles one key. M keeps the advanced
// position and so moves on; the other keys that stay in the view set it back to the start of the
// page, which redraws the same page with the basket's new state.
void BriefView(Store& store) {
  store.Log("Selected BRIEF DISPLAY");
  std::int32_t position = 0;
  std::int32_t page_start = 0;
  store.io.SetColor(15, 0);
  store.io.ClearScreen();
  BriefCommandBox(store);
  BriefTableTop(store);
  for (;;) {
    // The page.
    if (position > 0) store.screen.ClearRows(19, 5);
    // Counted again for each page: the sysop may add or delete items meanwhile.
    store.state.ItemCount = store.items.CountItems(store.state.CurrentCategory);
    // Kept because the row loop moves `position` past the last item shown. With 40 items the first
    // page starts at 0 and ends with position 15, the second runs from 15 to 30, and the third
    // ends at 40, where M is no longer offered.
    page_start = position;
    for (int slot = 1; position < store.state.ItemCount && slot <= kBriefPageItems; ++slot) {
      if (!store.ReadItem(position)) break;
      ++position;
      ShowBriefRow(store, slot);
    }
    // The command letters this page allows.
    const bool has_lines = !store.basket.Empty();
    const bool more = position < store.state.ItemCount;
    ColoredAt(store, 27, 22, has_lines ? 14 : 7, 4, "C");
    ColoredAt(store, 55, 21, has_lines ? 142 : 7, 4, "$");
    // The colour that $ gets once there is something to pay for goes to B while the basket is
    // empty. It needs no reset here: after any key that can fill the basket the command box is
    // drawn anew.
    if (!has_lines) ColoredAt(store, 40, 21, 142, 4, "B");
    ColoredAt(store, 21, 21, more ? 14 : 7, 4, "M");
    // Built from the same conditions as the colours above, so a dimmed letter is also missing from
    // the accepted keys.
    std::string allowed = "BDQ";
    if (has_lines) allowed += "$C";
    if (more) allowed += "M";
    store.io.SetColor(13, 0);
    store.io.MoveCursor(65, 22);
    store.screen.PromptArrow(142, 4);
    const unsigned char key =
        store.screen.PickKey(CharSet::Of(allowed), false, true, 72, 22, 14, 4);
    switch (key) {
      case '$':
        Checkout(store);
        return;
      case 'Q':
        return;
      case 'M':
        continue;
      case 'B':
      case 'C': {
        // `position` is now one past the last zero-based position shown, which equals the last
        // item number on the page: on the second page 15 and 30 are passed and the prompt reads
        // [16]-[30].
        const int n = AskItemNumber(store, key == 'B' ? "to Buy" : "to Cancel", page_start,
                                    position);
        // Drawing the page left its last item in the buffer. The chosen one must be read before
        // TagItem or FindItemLine, or they would act on the wrong item.
        if (n > 0 && store.ReadItem(n - 1)) {
          if (key == 'B') {
            BlankCommandRows(store);
            // TagItem takes the row before the column, the reverse of TextAt and ColoredAt: this
            // is row 22, column 4.
            TagItem(store, 22, 4, 14, 4);
          } else if (const int line = FindItemLine(store.basket, store.item); line != 0) {
            RemoveLine(store, line);
            // ShowBriefRow writes the basket star but does not blank it, and the top of the loop
            // skips its clearing when the page starts at position 0. Without this the star of a
            // cancelled item would stay on the first page.
            store.screen.ClearRows(19, 5);
          }
        }
        break;
      }
      case 'D': {
        const int n = AskItemNumber(store, "details on", page_start, position);
        if (n > 0) {
          BriefDetails(store, n);
          // The details took over the whole screen, so the table's top is rebuilt here; the
          // command box and the rows follow at the end of this pass and the start of the next.
          store.io.SetColor(15, 0);
          store.io.ClearScreen();
          BriefTableTop(store);
        }
        break;
      }
      default:
        break;
    }
    // Makes the next pass repeat this page instead of going on to the following one.
    position = page_start;
    BlankCommandRows(store);
    BriefCommandBox(store);
  }
}

void BriefDetails(Store& store, int n) {
  store.io.SetColor(15, 0);
  // `n` is an item number, hence n - 1. When the item can't be read nothing is drawn, and
  // BriefView rebuilds its screen all the same.
  if (!store.ReadItem(n - 1)) return;
  DetailScreen(store, false);
  ShowItemDetails(store);
  for (;;) {
    const bool file = HasAttachedFile(store.item);
    const unsigned char key = store.screen.PickKey(CharSet::Of(file ? "DQ" : "Q"), false, true,
                                                   73, 21, 14, 4);
    store.io.MoveCursor(54, 23);
    store.io.SetColor(7, 0);
    if (key == 'Q') return;
    DownloadAttached(store);
    // The protocol menu is drawn over the details and a download clears the screen, so frame and
    // values are both needed again.
    DetailScreen(store, false);
    ShowItemDetails(store);
  }
}

// ---- Detailed view ----------------------------------------------------------------------

void DetailScreen(Store& store, bool browse_mode) {
  Screen& s = store.screen;
  s.Backdrop();
  SalesTaxNotice(store);
  const std::optional<int> index = CategoryIndex(store.state.CurrentCategory);
  const std::string name = index ? store.records.categories.CategoryName[static_cast<std::size_t>(*index)] : "";
  s.DrawBox(3, 78, 3, 8, 4, 7, kBoxDoubleTop,
            store.io.Caller().SysopName + "    Category: " + name, true);
  s.DrawBox(2, 56, 11, 22, 14, 1, kBoxDoubleTop, "DETAILED INFORMATION", false);
  const char* labels[] = {"File       ", "Item Number", "Description", "Item cost  "};
  for (int i = 0; i < 4; ++i) {
    ColoredAt(store, 5, 4 + i, 1, 7, labels[i]);
    s.PromptArrow(4, 7);
  }
  ColoredAt(store, 32, 7, 1, 7, " Tax:         ");
  if (browse_mode) {
    s.DrawBox(58, 79, 11, 22, 14, 4, kBoxDoubleTop, "CHOICES", false);
    Separator(store, 58, 20, 20);
    DrawRedMenu(store, {
        {60, 13, '$', " PAY FOR ORDER"},
        {60, 14, 'B', "uy this Item"},
        {60, 15, 'C', "ancel Item"},
        {60, 16, 'N', "ext Item"},
        {60, 17, 'P', "revious Item"},
        {60, 18, 'Q', "uit to Main"},
        {60, 19, 'D', "ownload File"},
    });
  } else {
    s.DrawBox(58, 79, 15, 22, 14, 4, kBoxDoubleTop, "CHOICES", false);
    Separator(store, 58, 20, 20);
    s.MenuOption(60, 16, 'Q', "uit DETAILS", 11, false, 14, 4);
    ColoredAt(store, 60, 17, 11, 4, "(Go back to BRIEF)");
    s.MenuOption(60, 19, 'D', "ownload File", 11, false, 14, 4);
    ColoredAt(store, 61, 19, HasAttachedFile(store.item) ? 14 : 7, 4, "D");
  }
  ColoredAt(store, 59, 21, 15, 4, "Pick one");
  s.PromptArrow(142, 4);
}

// Draws the browse choices' key letters and returns the keys they allow.
std::string BrowseChoices(Store& store, std::int32_t position) {
  // Decides between B and C, exactly one of which is offered. An item already in the basket has to
  // be cancelled before its quantity can be chosen again.
  const bool in_basket = FindItemLine(store.basket, store.item) != 0;
  struct Choice {
    char key;
    int row;
    bool on;
  };
  const Choice choices[] = {
      {'$', 13, !store.basket.Empty()},
      {'B', 14, !in_basket},
      {'C', 15, in_basket},
      {'N', 16, position < store.state.ItemCount - 1},
      {'P', 17, position > 0},
      {'D', 19, HasAttachedFile(store.item)},
  };
  // Q does not depend on any condition, so there is a way out whatever the item and basket look
  // like.
  std::string allowed = "Q";
  for (const Choice& c : choices) {
    ColoredAt(store, 61, c.row, c.on ? 14 : 7, 4, std::string(1, c.key));
    if (c.on) allowed += c.key;
  }
  return allowed;
}

void DetailedView(Store& store) {
  store.Log("Selected DETAILED DISPLAY");
  std::int32_t position = 0;
  DetailScreen(store, true);
  for (;;) {
    if (!store.ReadItem(position)) {
      // Deleted under the caller: go on at the last item there still is.
      if (store.state.ItemCount <= 0) return;
      position = std::min(position, store.state.ItemCount - 1);
      continue;
    }
    // Taken before BrowseChoices, which compares the position with it to decide whether N is
    // offered. Every pass reads and counts again, so changes made by the sysop show after the next
    // key.
    store.state.ItemCount = store.items.CountItems(store.state.CurrentCategory);
    ShowItemDetails(store);
    const std::string allowed = BrowseChoices(store, position);
    const unsigned char key =
        store.screen.PickKey(CharSet::Of(allowed), false, true, 73, 21, 14, 4);
    store.io.MoveCursor(54, 23);
    store.io.SetColor(7, 0);
    switch (key) {
      case '$':
        Checkout(store);
        return;
      case 'Q':
        return;
      case 'B':
        TagItem(store, 4, 5, 133, 7);
        // The quantity prompt was blanked over the first label line; put the label back.
        ColoredAt(store, 5, 4, 1, 7, "File       ");
        store.screen.PromptArrow(4, 7);
        break;
      case 'C':
        // Looked up at the moment of removal and not kept from an earlier pass, because removing a
        // line renumbers those after it.
        if (const int line = FindItemLine(store.basket, store.item); line != 0) {
          RemoveLine(store, line);
        }
        break;
      case 'D':
        DownloadAttached(store);
        DetailScreen(store, true);
        break;
      case 'N':
        if (position < store.state.ItemCount - 1) ++position;
        break;
      case 'P':
        if (position > 0) --position;
        break;
      default:
        break;
    }
  }
}

}  // namespace

// `tax_rate` is a fraction, not a percentage, and the result is not rounded: a cost of 9.99 at
// 0.07 gives 0.6993.
double UnitTax(const ItemRecord& item, double tax_rate) {
  return item.Taxable ? item.ItemCost * tax_rate : 0.0;
}

std::string AttachedFileName(const std::string& attached_file) {
  std::string name = TrimRight(BlankedControls(attached_file));
  // Handles a name with a drive but no directory, which the backslash step alone would leave
  // whole: "C:DEMO.ZIP" becomes "DEMO.ZIP".
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    name = name.substr(colon + 1);
  }
  if (const std::size_t slash = name.rfind('\\'); slash != std::string::npos) {
    name = name.substr(slash + 1);
  }
  return UpperCase(name);
}

void BrowseCategory(Store& store) {
  const char view = DisplayTypeMenu(store);
  if (!store.state.CategoryHelpShown) {
    // Set before the file is tried, so a CATEGORY.HLP that can't be shown is not tried again on
    // the next category. Clearing the screen for it costs nothing, as both views draw theirs from
    // scratch.
    store.state.CategoryHelpShown = true;
    store.io.SetColor(15, 0);
    store.io.ClearScreen();
    if (TypeFile(store.io, "CATEGORY.HLP")) store.screen.PressAnyKey();
  }
  if (view == 'B') {
    BriefView(store);
  } else {
    DetailedView(store);
  }
}

int AskItemNumber(Store& store, const std::string& purpose, std::int32_t page_start,
                  std::int32_t shown) {
  DoorIo& io = store.io;
  BlankCommandRows(store);
  ColoredAt(store, 5, 21, 15, 4, "Enter 0 to abort this choice");
  ColoredAt(store, 5, 22, 10, 4, "Enter the Item Number you want " + purpose);
  const auto part = [&io](int fore, std::string_view text) {
    io.SetColor(fore, 4);
    io.SendText(text);
  };
  part(14, " [");
  part(15, FormatWhole(page_start + 1));
  part(14, "]-[");
  part(15, FormatWhole(shown));
  part(14, " ]");
  store.screen.PromptArrow(142, 4);
  for (;;) {
    const std::string typed =
        TrimRight(store.screen.InputField(CharSet::Digits(), 3, 1, 15, 4));
    // Text that is not a number becomes -1 and is refused as invalid, so that it is not taken for
    // the 0 that aborts.
    const std::int32_t n = ParseInt32(typed).value_or(-1);
    // The lower limit is 1, not the page's first number: with [16]-[30] on the prompt, 7 from the
    // earlier page is accepted and 31 is refused.
    if (n >= 1 && n <= store.state.ItemCount && n <= shown) return n;
    if (n == 0) return 0;
    // The message is written where the digits stood and erased by its own length afterwards, which
    // brings the next try back to the same spot.
    EraseTyped(store, typed.size());
    io.SendText(kInvalidItem);
    if (store.screen.InPagingHours() && !store.records.preferences.QuietAlways) {
      io.SendText("\a");
    }
    io.Pause(1000);
    EraseTyped(store, kInvalidItem.size());
  }
}

void ShowBriefRow(Store& store, int slot) {
  // Slots count from 1: slot 1 is row 5 and slot 15 is row 19, directly above the command box.
  const int r = slot + 4;
  const int quantity = BasketQuantity(store);
  if (FindItemLine(store.basket, store.item) != 0) ColoredAt(store, 1, r, 14, 8, "*");
  // Sets the colour for the columns below, so it must follow the star, which is drawn in a colour
  // of its own.
  store.screen.RainbowColor(slot);
  const ItemRecord& item = store.item;
  const double tax = UnitTax(item, store.state.WorkingTaxRate);
  const double total = quantity > 0 ? quantity * item.ItemCost + tax + item.ExtraChargeAmount : 0.0;
  TextAt(store, 2, r, FormatFixed(item.ItemNumber, 0, 4));
  TextAt(store, 8, r, FormatFixed(quantity, 0, 4));
  TextAt(store, 14, r, PadCut(item.Description, 30));
  TextAt(store, 47, r, Money(item.ItemCost, 7));
  TextAt(store, 56, r, Money(tax, 6));
  TextAt(store, 64, r, Money(item.ExtraChargeAmount, 6));
  TextAt(store, 71, r, Money(total, 8));
}

void ShowAttachedFile(Store& store) {
  const std::string name = AttachedFileName(store.item.AttachedFile);
  // The blanks after the first text cover the longer message of a previous item: a 12-character
  // name and its 35 characters of text fill 47 columns.
  ColoredAt(store, 23, 4, 0, 7,
            name.empty() ? "No file attached to this item!                 "
                         : name + " is attached and may be downloaded!");
}

// Writes the values over what the previous item left, without redrawing the frame, so each field
// has to wipe its own remains. That is what the padding and trailing blanks are for.
void ShowItemDetails(Store& store) {
  const ItemRecord& item = store.item;
  ShowAttachedFile(store);
  // The 41 blanks also remove the purchase note, which starts at column 30 of this row, once the
  // item has been cancelled or another one is shown. The note must therefore be written after
  // this.
  ColoredAt(store, 23, 5, 0, 7, FormatWhole(item.ItemNumber) + std::string(41, ' '));
  if (const int line = FindItemLine(store.basket, item); line != 0) {
    ColoredAt(store, 30, 5, 132, 7,
              "This Item Purchased,  Quan:" +
                  FormatFixed(store.basket.Line(line).Quantity, 0, 4));
  }
  ColoredAt(store, 23, 6, 0, 7, PadCut(item.Description, 30));
  ColoredAt(store, 23, 7, 10, 7, store.records.preferences.CurrencySign);
  store.io.SetColor(0, 7);
  store.io.SendText(Money(item.ItemCost, 7) + "  ");
  // The blanks reach column 68 and wipe an earlier item's extra charge, written from column 45. An
  // item without a charge writes nothing there, so the old label and amount would otherwise
  // remain.
  TextAt(store, 37, 7, Money(UnitTax(item, store.state.WorkingTaxRate), 6) + std::string(26, ' '));
  if (item.ExtraChargeAmount > 0) {
    ColoredAt(store, 45, 7, 1, 7, item.ExtraChargeLabel + ":");
    store.io.SetColor(0, 7);
    store.io.SendText(Money(item.ExtraChargeAmount, 6));
  }
  store.io.SetColor(11, 1);
  for (int e = 0; e < kDetailLineCount; ++e) {
    // Padded to the field, so a shorter line leaves nothing of the previous item behind.
    TextAt(store, 4, 12 + e, PadCut(item.DetailLines[static_cast<std::size_t>(e)], 50));
  }
}

}  // namespace paxly
