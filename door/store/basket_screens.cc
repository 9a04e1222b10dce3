/*
 * Runs the basket's own screens on the shared Store: the quantity prompt, tagging, removal and the
 * order review. TagItem works on the item currently in the store's buffer, so the caller must have
 * read that item first. ReviewBasket loops over drawing the lines, reading a key and acting on it,
 * until the basket is empty or the caller leaves. Lines are numbered from 1 and shown as letters,
 * and removal turns the letter back into a number.
 */
#include "door/store/basket_screens.h"

#include "common/number_text.h"
#include "door/screen/text_utils.h"
#include "door/store/basket_fill.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

void NothingToBuy(Store& store) {
  Screen& s = store.screen;
  s.Backdrop();
  s.DrawBox(19, 62, 8, 11, 1, 7, kBoxDoubleTop, "", true);
  TextAt(store, 20, 9, " You don't have any items selected to buy");
  store.io.SetColor(4, 7);
  TextAt(store, 20, 10, "  Press <ANY KEY> to return to MAIN MENU  ");
  store.io.SetColor(kRed + kBlink, 7);
  TextAt(store, 29, 10, "ANY KEY");
  s.WaitAnyKey();
}

void ReviewRows(Store& store) {
  DoorIo& io = store.io;
  const double rate = store.state.WorkingTaxRate;
  double total = 0;
  int n = 1;
  // After the loop n is one past the last line drawn, which places the total. With two lines, the
  // rows are 5 and 6, the underline is on 7 and the total on 8.
  for (; n <= store.basket.LineCount && n <= kMaxBasketLines; ++n) {
    const BasketLine& line = store.basket.Line(n);
    const LineAmounts a = LineArithmetic(line, rate, true);
    // The unrounded amount is summed and only the shown text is rounded, so the total can differ
    // by a cent from the sum of the rows.
    total += a.total;
    const int row = n + 4;
    io.SetColor(11, 0);
    TextAt(store, 3, row, "[");
    io.SetColor(15, 0);
    io.SendText(std::string(1, LineLetter(n)));
    io.SetColor(11, 0);
    io.SendText("]");
    io.SetColor(10, 0);
    TextAt(store, 7, row, FormatFixed(line.QuantityValue, 0, 4));
    TextAt(store, 13, row, line.Description);
    TextAt(store, 47, row, Money(line.UnitCost, 7));
    TextAt(store, 56, row, Money(a.tax, 6));
    TextAt(store, 64, row, Money(a.plus, 6));
    TextAt(store, 71, row, Money(a.total, 8));
  }
  const int r = n + 4;
  io.SetColor(15, 0);
  TextAt(store, 72, r, "_______");
  TextAt(store, 63, r + 1, "Total");
  TextAt(store, 70, r + 1, store.records.preferences.CurrencySign + Money(total, 8));
  io.SetColor(13, 0);
}

// Needs at least one line in the basket, since LineLetter(0) would index before the start of the
// letters; ReviewBasket tests for an empty basket before it gets here.
void AskRemoval(Store& store) {
  DoorIo& io = store.io;
  io.SetColor(15, 4);
  TextAt(store, 3, 22, std::string(70, ' '));
  TextAt(store, 11, 22, "Remove which item");
  const char last = LineLetter(store.basket.LineCount);
  const auto part = [&io](int fore, std::string_view text) {
    io.SetColor(fore, 4);
    io.SendText(text);
  };
  part(15, " [");
  part(14, "A");
  part(15, "]-[");
  part(14, std::string(1, last));
  part(15, "]  (");
  part(14, "0 = Abort");
  part(15, ") ");
  store.screen.PromptArrow(142, 4);
  const std::string choice =
      store.screen.InputField(CharSet::Of("0") | CharSet::Range('A', static_cast<unsigned char>(last)), 1, 1, 15, 4);
  // An empty entry counts as an abort, and must be tested before choice[0] is read.
  if (choice.empty() || choice[0] == '0') return;
  // "C" gives 'C' - 'A' + 1 = 3. This relies on the line letters running in order from A.
  RemoveLine(store, choice[0] - 'A' + 1);
  store.screen.ClearRows(22, 5);
}

}  // namespace

void SalesTaxNotice(Store& store) {
  // With no tax rate nothing is written, and the colour is left as it was.
  if (store.records.system.SalesTaxRate <= 0) return;
  store.io.SetColor(15, 1);
  TextAt(store, 2, 1,
         "NOTICE:  Sales tax will be charged on purchases made by residents of " +
             store.records.system.StateCode.substr(0, 2) + ". only!");
}

// Loops until the entry is a number from 1 to the item's maximum; there is no way to abort, so a
// caller of this method always gets a usable quantity.
std::int16_t AskQuantity(Store& store, int row, int column, int fore, int back) {
  const std::int16_t max = store.item.MaxQuantity;
  // A maximum of zero or less also yields one unit.
  if (max <= 1) return 1;
  DoorIo& io = store.io;
  io.MoveCursor(column, row);
  io.SetColor(fore, back);
  io.SendText("How many of this Item would you like to purchase [1 - " + FormatWhole(max) +
              "]  ");
  store.screen.PromptArrow(143, back);
  for (;;) {
    const std::string typed =
        TrimRight(store.screen.InputField(CharSet::Digits(), 3, 1, fore, back));
    // Text that is not a number gives no value, and is rejected like one out of range.
    const std::optional<std::int32_t> q = ParseInt32(typed);
    if (q && *q >= 1 && *q <= max) {
      io.MoveCursor(column, row);
      // Blanks 70 columns from the prompt's start, so whatever else stood on that row must be
      // redrawn by the calling screen.
      io.SendText(std::string(70, ' '));
      return static_cast<std::int16_t>(*q);
    }
    EraseTyped(store, typed.size());
  }
}

void TagItem(Store& store, int row, int column, int fore, int back) {
  // Tested before the prompt, so no quantity is asked for a line that could not be added. It also
  // means the append below has room, and that the last line logged is the new one.
  if (FindItemLine(store.basket, store.item) != 0 || store.basket.LineCount >= kMaxBasketLines) {
    return;
  }
  const std::int16_t quantity = AskQuantity(store, row, column, fore, back);
  AppendBasketLine(store.basket, MakeBasketLine(store.item, quantity, store.CallerProfile()));
  store.Log("Ordered " + store.basket.Line(store.basket.LineCount).Description);
}

void RemoveLine(Store& store, int n) {
  if (n < 1 || n > store.basket.LineCount) return;
  // Logged first, because after the removal line n holds the next line or an empty one.
  store.Log("Cancelled " + store.basket.Line(n).Description);
  RemoveBasketLine(store.basket, n);
}

// Shows and edits the order until the caller leaves or no line remains. The mode changes only the
// menu and the leaving key: "Q" in the menu mode, "$" when ordering. The result says whether lines
// remain, not which key was pressed.
bool ReviewBasket(Store& store, ReviewMode mode) {
  DoorIo& io = store.io;
  Screen& s = store.screen;
  io.SetColor(15, 0);
  io.ClearScreen();
  SalesTaxNotice(store);
  s.OrderTableHeader(2);
  for (;;) {
    ReviewRows(store);
    // Tested on each pass, so it covers a basket that was empty on entry as well as one emptied by
    // "R" or "C" in the pass before.
    if (store.basket.LineCount == 0) {
      NothingToBuy(store);
      break;
    }
    s.DrawBox(2, 79, 21, 23, 14, 4, kBoxDoubleTop, "", false);
    const bool menu = mode == ReviewMode::kMenu;
    if (menu) {
      DrawRedMenu(store, {
          {4, 22, 'Q', "uit to Main"},
          {22, 22, 'R', "emove an Item"},
          {42, 22, 'C', "lear entire order"},
      });
    } else {
      DrawRedMenu(store, {
          {4, 22, 'R', "emove an Item"},
          {22, 22, 'C', "lear entire order"},
          {45, 22, '$', " Order NOW "},
      });
    }
    s.PromptArrow(143, 4);
    // The accepted keys must agree with the menu drawn above, as the last branch below treats
    // anything but "R" and "C" as leaving.
    const unsigned char key = s.PickKey(CharSet::Of(menu ? "CQR" : "$CR"), true, true,
                                        menu ? 71 : 67, 22, 14, 4);
    io.SetColor(7, 0);
    if (key == 'R') {
      AskRemoval(store);
    } else if (key == 'C') {
      ClearStoreBasket(store);
    } else {
      break;  // "Q" or "$"
    }
  }
  if (store.basket.LineCount >= 1) return true;
  store.Log("Cleared Entire Order");
  return false;
}

}  // namespace paxly
