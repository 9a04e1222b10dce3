#include "door/record/macros.h"

#include "common/number_text.h"
#include "door/record/order_text.h"
#include "door/screen/text_utils.h"
#include "door/store/basket.h"
#include "door/store/store.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// A line under expansion: template bytes (0..255) and values already put in, each one
// element (256 + its index), so no search can look into a value.
using Cells = std::vector<int>;
// One above the largest byte value, so a cell tells its kind by size: 64 is a template "@", while
// 258 is the value of macro 2.
constexpr int kValueBase = 256;

Cells TemplateCells(std::string_view text) {
  Cells cells;
  cells.reserve(text.size());
  // Without the unsigned cast, a byte above 127 could turn negative and no longer equal the same
  // byte in a macro name.
  for (char c : text) cells.push_back(static_cast<unsigned char>(c));
  return cells;
}

bool HasTemplateAt(const Cells& cells) {
  for (int c : cells) {
    if (c == '@') return true;
  }
  return false;
}

// Where `name` first stands in the template bytes of `cells`, or npos.
std::size_t Find(const Cells& cells, std::string_view name) {
  // An empty name would match at once in every pass, so it counts as not found.
  if (name.empty() || cells.size() < name.size()) return std::string::npos;
  for (std::size_t i = 0; i + name.size() <= cells.size(); ++i) {
    std::size_t k = 0;
    while (k < name.size() && cells[i + k] == static_cast<unsigned char>(name[k])) ++k;
    if (k == name.size()) return i;
  }
  return std::string::npos;
}

}  // namespace

MacroTable OrderMacros(const Store& store, const PaymentInfo& p, MacroTarget target) {
  const bool drop = target == MacroTarget::kDropFile;
  const bool check = IsCheckOrder(p);
  auto money = [drop](double value, int width) {
    const std::string text = Money(value, width);
    return drop ? StripChar(text, ' ') : text;
  };
  MacroTable m = {
      {"@CALLER@", TrimRight(store.io.Caller().UserName)},
      {"@NAME@", TrimRight(p.CardholderName)},
      {"@STREET@", TrimRight(p.PayerStreet)},
      {"@CITY@", TrimRight(p.PayerCity)},
      {"@STATE@", TrimRight(p.PayerState)},
      {"@ZIP@", TrimRight(p.PayerZip)},
      {"@COUNTRY@", TrimRight(p.PayerCountry)},
      {"@PHONE@", p.PayerPhone},
      {"@DATE@", store.calendar.FormatToday("mm/dd/yy")},
      {"@NUMB@", TrimRight(p.CardNumber)},
      {"@EXPIRE@", TrimRight(p.CardExpiry)},
      {"@CARDTYPE@", p.CardTypeName},
      {"@BUSNAME@", TrimRight(p.CompanyName)},
      {"@FIRST1@", TrimRight(p.CheckFirstName)},
      {"@FIRST2@", TrimRight(p.JointFirstName)},
      {"@LAST1@", TrimRight(p.CheckLastName)},
      {"@LAST2@", TrimRight(p.JointLastName)},
      {"@ROUTE@", TrimRight(p.RoutingNumber)},
      {"@CKNUM@", TrimRight(p.CheckNumber)},
      {"@CSNUM@", TrimRight(p.AccountNumber)},
      {"@SSN@", TrimRight(p.Ssn)},
      {"@DN@", TrimRight(p.DriversLicense)},
      {"@TYPE@", check ? "C" : "P"},
      {"@BP@", check ? (p.BusinessCheck ? "B" : "P") : ""},
  };
  for (std::size_t k = 0; k < p.ExtraAnswers.size(); ++k) {
    m.emplace_back("@EXTRA" + TwoDigits(static_cast<int>(k) + 1) + "@",
                   TrimRight(p.ExtraAnswers[k]));
  }
  const bool taxed = PayerIsTaxed(p.PayerState, store.records.system.StateCode);
  double subtotal = 0, extras = 0, tax = 0;
  for (int n = 1; n <= kMaxBasketLines; ++n) {
    const BasketLine& line = store.basket.Line(n);
    const std::string kk = TwoDigits(n);
    const double base = line.QuantityValue * line.UnitCost;
    const double extra =
        line.ExtraChargePerUnit ? line.QuantityValue * line.ExtraCharge : line.ExtraCharge;
    m.emplace_back("@SHEA" + kk + "@", money(line.ExtraCharge, 6));
    m.emplace_back("@SHSUB" + kk + "@", money(extra, 6));
    m.emplace_back("@ITEM" + kk + "@", PadCut(line.Description, 30));
    m.emplace_back("@QUAN" + kk + "@", FormatFixed(line.QuantityValue, 0, 3));
    m.emplace_back("@EASUB" + kk + "@", money(base, 6));
    m.emplace_back("@EACH" + kk + "@", money(line.UnitCost, 6));
    subtotal += base;
    extras += extra;
    if (taxed && line.Taxable) tax += base * store.state.WorkingTaxRate;
  }
  m.emplace_back("@SHT@", money(extras, 8));
  m.emplace_back("@TAX@", money(tax, 8));
  m.emplace_back("@SUBTTL@", money(subtotal, 8));
  m.emplace_back("@TOTAL@", money(subtotal + tax + extras, 8));
  if (drop) {
    for (auto& [name, value] : m) {
      for (char& c : value) {
        if (c == '"') c = '\'';
        if (c == '\\') c = '/';  // an escape to some readers of quoted fields
      }
    }
  }
  return m;
}

std::string ExpandMacros(std::string_view line, const MacroTable& macros, int passes) {
  Cells cells = TemplateCells(line);
  // Stops early once no template "@" is left; an "@" inside a value is not seen here. The pass
  // limit bounds the work on any line.
  for (int pass = 0; pass < passes && HasTemplateAt(cells); ++pass) {
    bool changed = false;
    for (std::size_t index = 0; index < macros.size(); ++index) {
      const std::string& name = macros[index].first;
      const std::size_t at = Find(cells, name);
      if (at == std::string::npos) continue;
      // Erasing can join a new macro: "@NA@FIRST2@ME@" with an empty `@FIRST2@` becomes "@NAME@".
      // That name was already tried in this pass, so the next one fills it in.
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(at),
                  cells.begin() + static_cast<std::ptrdiff_t>(at + name.size()));
      // An empty value leaves nothing behind, so the template text on both sides meets as
      // it would in plain text.
      if (!macros[index].second.empty()) {
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at),
                     kValueBase + static_cast<int>(index));
      }
      changed = true;
    }
    // A pass that finds nothing would find nothing again: the rest of the passes change
    // nothing either.
    if (!changed) break;
  }
  std::string out;
  // Values become text only here, when no more searching follows.
  for (int c : cells) {
    if (c < kValueBase) {
      out += static_cast<char>(c);
    } else {
      out += macros[static_cast<std::size_t>(c - kValueBase)].second;
    }
  }
  return out;
}

}  // namespace paxly
