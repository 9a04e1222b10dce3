/*
 * Lays out the basket as fixed-width text and adds up the unrounded line totals as it goes.
 * Whether the payer is taxed is settled once, and LineArithmetic then applies it to each line.
 */
#include "door/store/order_table.h"

#include "common/number_text.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// Draws one horizontal rule: the six widths and seven joints make 75 characters, so the widths
// must match the header cells.
std::string Rule(char left, char joint, char right) {
  const int widths[] = {6, 31, 8, 7, 8, 8};
  std::string line(1, left);
  for (int i = 0; i < 6; ++i) {
    line.append(static_cast<std::size_t>(widths[i]), '\xCD');
    line += (i == 5) ? right : joint;
  }
  return line;
}

}  // namespace

OrderTableText WriteOrderTable(const OrderBasket& basket, double tax_rate,
                               const std::string& payer_state, const std::string& state_code,
                               const std::string& currency_sign) {
  const bool taxed = PayerIsTaxed(payer_state, state_code);
  const std::string bar = "\xB3";
  OrderTableText out;
  auto line = [&out](const std::string& text) { out.text += text + "\r\n"; };
  line(Rule('\xD5', '\xD1', '\xB8'));
  line(bar + " Quan " + bar + "    Item short description     " + bar + "  Each  " + bar +
       "  Tax  " + bar + "  Plus  " + bar + "  Total " + bar);
  line(Rule('\xD4', '\xCF', '\xBE'));
  for (int n = 1; n <= basket.LineCount && n <= kMaxBasketLines; ++n) {
    const BasketLine& l = basket.Line(n);
    const LineAmounts a = LineArithmetic(l, tax_rate, taxed);
    // The fields take 6+3+31+8+8+9+9 = 74 columns. The underscores below end there too, as does
    // the total with a one-character currency sign.
    line(FormatFixed(l.QuantityValue, 0, 6) + "   " + PadCut(l.Description, 31) +
         Money(l.UnitCost, 8) + Money(a.tax, 8) + Money(a.plus, 9) + Money(a.total, 9));
    out.total += a.total;
  }
  line(std::string(67, ' ') + "_______");
  line(std::string(58, ' ') + "Total  " + currency_sign + Money(out.total, 8));
  line(kRuleLine);
  return out;
}

}  // namespace paxly
