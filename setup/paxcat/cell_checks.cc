#include "setup/paxcat/cell_checks.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "common/real6.h"
#include "setup/catalog/detail_text.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"
#include "setup/kit/line_editor.h"
#include "setup/paxcat/cell_text.h"

namespace paxly::setup {
namespace {

// A cell shown in a fault is cut to this many bytes (on a character's boundary).
constexpr std::size_t kShownCellBytes = 60;
constexpr int kMaxAmountDecimals = 12;

std::string Shown(std::string_view cell) {
  if (cell.size() <= kShownCellBytes) return std::string(cell);
  std::size_t cut = kShownCellBytes;
  while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80) --cut;
  return std::string(cell.substr(0, cut)) + "...";
}

// A check on single characters, asked once per code and kept: a sheet has millions of them.
class CharacterTable {
 public:
  explicit CharacterTable(bool (*takes)(std::uint8_t)) {
    int first = 256;
    int last = -1;
    for (int c = 0; c < 256; ++c) {
      takes_[c] = takes(static_cast<std::uint8_t>(c));
      if (takes_[c]) first = std::min(first, c), last = c;
    }
    range_ = last >= first;
    for (int c = first; c <= last; ++c) range_ = range_ && takes_[c];
    first_ = static_cast<std::uint8_t>(range_ ? first : 0);
    span_ = static_cast<std::uint8_t>(range_ ? last - first : 0);
  }
  bool operator()(char c) const { return takes_[static_cast<std::uint8_t>(c)]; }
  // Without a branch per character: cells are short, and most pass. When the characters
  // taken are one range of codes, the test is a subtraction and a comparison, which the
  // compiler does for many characters at once.
  bool All(std::string_view text) const {
    const auto* codes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::uint8_t refused = 0;
    if (range_) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        refused |= static_cast<std::uint8_t>(codes[i] - first_) > span_;
      }
    } else {
      for (std::size_t i = 0; i < text.size(); ++i) refused |= !takes_[codes[i]];
    }
    return refused == 0;
  }

 private:
  bool takes_[256];
  bool range_ = false;  // the codes taken are first_ .. first_ + span_, and no others
  std::uint8_t first_ = 0;
  std::uint8_t span_ = 0;
};

const CharacterTable& LineEditorTakes() {
  static const CharacterTable table(LineEditTakes);
  return table;
}

// Printable ASCII the line editor takes: such a cell is its own code page 437 text, so the
// cell is taken as it is without a conversion or a second look.
const CharacterTable& PlainLineText() {
  static const CharacterTable table(
      [](std::uint8_t c) { return c >= 32 && c < 127 && LineEditTakes(c); });
  return table;
}

const CharacterTable& DetailEditorTakes() {
  static const CharacterTable table(
      [](std::uint8_t c) { return DetailText::Printable(static_cast<char>(c)); });
  return table;
}

// Blanks at either end off, as the line editor takes them off.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Characters(std::size_t width) {
  return std::to_string(width) + (width == 1 ? " character" : " characters");
}

}  // namespace

ProfileBook::ProfileBook(const std::vector<ProfileEntry>& entries, bool add_missing)
    : add_missing_(add_missing) {
  for (const ProfileEntry& entry : entries) known_.insert(PadProfileName(entry.ProfileName));
}

bool ProfileBook::Accept(std::string_view name) {
  const std::string padded = PadProfileName(name);
  if (known_.count(padded) > 0) return true;
  if (!add_missing_ || to_add_.size() >= kMaxAddedProfiles) return false;
  known_.insert(padded);
  to_add_.push_back(TrimRight(padded));
  return true;
}

void CellChecker::Fault(std::string_view column, std::string_view cell, std::string_view reason) {
  faults_.push_back(std::string(column) + " \"" + Shown(cell) + "\" " + std::string(reason));
}

std::optional<std::string_view> CellChecker::Characters(std::string_view column,
                                                        std::string_view cell) {
  std::string fault;
  const std::optional<std::string_view> text = Utf8ToCp437(cell, converted_, fault);
  if (!text) Fault(column, cell, fault);
  return text;
}

std::optional<std::string_view> CellChecker::LineText(std::string_view column,
                                                      std::string_view cell, std::size_t width,
                                                      bool upper) {
  if (cell.empty()) return std::string_view();
  std::optional<std::string_view> text = cell;
  if (!PlainLineText().All(cell)) {
    text = Characters(column, cell);
    if (!text) return std::nullopt;
    if (!LineEditorTakes().All(*text)) {
      Fault(column, cell, "has a character the editor does not take");
      return std::nullopt;
    }
  }
  std::string_view stored = Trimmed(*text);
  if (upper && std::any_of(stored.begin(), stored.end(),
                           [](char c) { return UpperCase(c) != c; })) {
    capitals_ = UpperCase(stored);
    stored = capitals_;
  }
  if (stored.size() > width) {
    Fault(column, cell, "is longer than " + setup::Characters(width));
    return std::nullopt;
  }
  return stored;
}

std::optional<std::string_view> CellChecker::DetailLine(std::string_view column,
                                                        std::string_view cell, bool last) {
  if (cell.empty()) return std::string_view();
  const CharacterTable& takes = DetailEditorTakes();
  // The detail editor takes ASCII only, so a cell it takes whole is its own text.
  std::optional<std::string_view> text = cell;
  if (!takes.All(cell)) {
    text = Characters(column, cell);
    if (!text) return std::nullopt;
    for (const char c : *text) {
      if (!takes(c)) {
        Fault(column, cell,
              "has \"" + Cp437ToUtf8(std::string(1, c)) +
                  "\", which the detail editor does not take (it takes codes 32 to 122: "
                  "letters, digits, blanks and ASCII punctuation up to \"z\")");
        return std::nullopt;
      }
    }
  }
  const auto width = static_cast<std::size_t>(DetailText::kColumns);
  if (text->size() > width) {
    Fault(column, cell, "is longer than " + setup::Characters(width));
    return std::nullopt;
  }
  if (last && text->size() == width && text->back() != ' ') {
    Fault(column, cell, "fills the last cell of line 10, which the detail editor keeps blank");
    return std::nullopt;
  }
  return text;
}

// A number is typed into a field of a few characters; a longer text could not have been.
bool CellChecker::FitsField(std::string_view column, std::string_view cell,
                            std::string_view text, int width) {
  if (text.size() <= static_cast<std::size_t>(width)) return true;
  Fault(column, cell, "is wider than the editor's field of " +
                          setup::Characters(static_cast<std::size_t>(width)));
  return false;
}

std::optional<double> CellChecker::Amount(std::string_view column, std::string_view cell,
                                          int width, double high) {
  const std::string_view text = Trimmed(cell);
  double value = 0;
  if (!ParseRealNumber(text, 0, high, value)) {
    Fault(column, cell,
          "is not an amount from 0 to " + FormatWhole(static_cast<std::int64_t>(high)));
    return std::nullopt;
  }
  if (!FitsField(column, cell, text, width)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> CellChecker::Whole(std::string_view column, std::string_view cell,
                                               int width, std::int64_t low, std::int64_t high) {
  const std::string_view text = Trimmed(cell);
  std::int64_t value = 0;
  if (!ParseWholeNumber(text, low, high, value)) {
    Fault(column, cell,
          "is not a whole number from " + FormatWhole(low) + " to " + FormatWhole(high));
    return std::nullopt;
  }
  if (!FitsField(column, cell, text, width)) return std::nullopt;
  return value;
}

std::optional<bool> CellChecker::YesNo(std::string_view column, std::string_view cell) {
  const std::string_view text = Trimmed(cell);
  if (text.size() == 1 && UpperCase(text[0]) == 'Y') return true;
  if (text.size() == 1 && UpperCase(text[0]) == 'N') return false;
  Fault(column, cell, "is not Y or N");
  return std::nullopt;
}

std::string AmountText(double value) {
  const Real6Bytes stored = EncodeReal6(value);
  // Nearly every amount is whole cents: cents / 100.0 is the double a parser reads back
  // from their text, so that comparison settles it without printing the exact value.
  if (std::fabs(value) < kMaxShownMoney) {
    const long long cents = std::llround(value * 100);
    if (EncodeReal6(static_cast<double>(cents) / 100) == stored) {
      const unsigned long long magnitude = static_cast<unsigned long long>(cents < 0 ? -cents : cents);
      std::string text = cents < 0 ? "-" : "";
      text += std::to_string(magnitude / 100);
      text += '.';
      text += static_cast<char>('0' + magnitude % 100 / 10);
      text += static_cast<char>('0' + magnitude % 10);
      return text;
    }
  }
  for (int decimals = 2; decimals <= kMaxAmountDecimals; ++decimals) {
    const std::string text = FormatFixed(value, decimals);
    double back = 0;
    if (ParseRealNumber(text, 0, 0, back) && EncodeReal6(back) == stored) return text;
  }
  return FormatFixed(value, kMaxAmountDecimals);
}

}  // namespace paxly::setup
