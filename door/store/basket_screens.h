#pragma once
// The screens that change the basket: tagging with its quantity prompt, removing a line,
// and the review of the whole order in its two modes.

#include "door/store/store.h"

namespace paxly {

enum class ReviewMode { kMenu, kOrdering };

// The sales-tax line at the top of the screen, when the sysop charges tax.
void SalesTaxNotice(Store& store);

// Tags the item in the buffer: asks the quantity at (column, row) and adds the line. Does
// nothing when the item is already in the basket or the basket is full.
void TagItem(Store& store, int row, int column, int fore, int back);

// Asks how many units line n gets (1..MaxQuantity); no prompt when MaxQuantity is 1 or less.
std::int16_t AskQuantity(Store& store, int row, int column, int fore, int back);

void RemoveLine(Store& store, int n);

// The order table with its choices; true when the basket still holds a line.
bool ReviewBasket(Store& store, ReviewMode mode);

// The letter of basket line n (1..15).
inline char LineLetter(int n) { return kLineLetters[n - 1]; }

}  // namespace paxly
