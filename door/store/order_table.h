#pragma once
// The order table as written into the receipt, the sysop notice and the order log: three
// header lines of box-drawing characters (code page 437), one line per basket line, the
// total, and a rule. Lines end in CR LF like every text file the door writes.

#include <string>

#include "door/store/basket.h"

namespace paxly {

struct OrderTableText {
  std::string text;    // the lines, each ending in "\r\n"
  double total = 0;    // the grand total of this table, unrounded (the order's OrderTotal)
};

// A Taxable line is taxed only for a payer of the sysop's state (PayerIsTaxed).
OrderTableText WriteOrderTable(const OrderBasket& basket, double tax_rate,
                               const std::string& payer_state, const std::string& state_code,
                               const std::string& currency_sign);

// The rule that closes the table and separates the blocks of the door's files.
inline constexpr char kRuleLine[] =
    "[=========================================================================]";

}  // namespace paxly
