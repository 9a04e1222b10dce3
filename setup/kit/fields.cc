/*
 * Runs the one-line input fields of a kit screen: text, whole numbers, decimals and a yes/no
 * question. The text and number editors share RunEdit, which draws the field, feeds keys to the
 * line editor and hands back untrimmed text. The number editors put a loop around it: the text is
 * trimmed and parsed, and a refusal tells the user and starts RunEdit again with the refused text
 * still in the field. The caller's value is written on acceptance, so after a cancel it holds what
 * it held before.
 */
#include "setup/kit/fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/number_text.h"
#include "setup/kit/helpers.h"
#include "setup/kit/line_editor.h"

namespace paxly::setup {
namespace {

// Wider than this (prompt and field together), a refused number gets a message over them;
// narrower, a beep.
constexpr int kMessageWidth = 32;
constexpr char kInvalidNumber[] = "Invalid number. Press any key...";

// Digits a number field holds at most, whatever a caller asks: the longest int32 with a sign.
constexpr int kMaxNumberField = 11;

void DrawField(Kit& kit, int row, int column, const LineEditState& state, char fill,
               std::uint8_t text_attr) {
  std::string shown = state.buffer;
  // Padding to the full width also wipes what a longer text left behind: "AB" in a field of 5
  // shows as "AB___".
  shown.resize(state.max_length, fill);
  kit.SetAttribute(text_attr);
  kit.GotoXY(column, row);
  kit.Write(shown);
  // Behind the last character of a full field the cursor would stand one cell outside, so it is
  // held on the last cell: in a field of 5, cursor 5 shows at offset 4. The test for zero keeps
  // the unsigned max_length - 1 from wrapping round.
  const std::size_t at = state.max_length == 0 ? 0 : std::min(state.cursor, state.max_length - 1);
  kit.GotoXY(column + static_cast<int>(at), row);
  kit.SetCursor(state.insert ? CursorShape::kInsert : CursorShape::kNormal);
}

// The edit loop on the screen: `text` is the start text and, when accepted, the untrimmed
// result.
EditEnd RunEdit(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                std::uint8_t prompt_attr, std::uint8_t text_attr, std::string& text,
                const EditLineOptions& options) {
  kit.GotoXY(column, row);
  kit.SetAttribute(prompt_attr);
  kit.Write(prompt);
  const int field_column = column + static_cast<int>(prompt.size());
  LineEditOptions edit;
  edit.max_length = static_cast<std::size_t>(std::max(max_length, 0));
  edit.force_upper = options.force_upper;
  edit.insert_by_default = kit.Options().insert_by_default;
  edit.cursor_at_end = kit.Options().cursor_at_end;
  edit.erase_on_first_key = kit.Options().erase_on_first_key;
  LineEditState state = LineEditStart(text, edit);
  // Taken before DrawField changes the shape, and put back on both ways out, accepted or
  // cancelled.
  const CursorShape saved_cursor = kit.Cursor();
  bool told_full = false;
  for (;;) {
    DrawField(kit, row, field_column, state, options.fill, text_attr);
    const LineEditResult result = LineEditFeed(state, kit.ReadKey());
    if (result == LineEditResult::kEditing) {
      // told_full limits the message to one showing per RunEdit; later refusals just redraw the
      // field. A number editor that calls RunEdit again starts with a fresh flag.
      if (state.refused_when_full && !told_full && !options.full_message.empty()) {
        told_full = true;
        FlashFor(kit, options.full_message, true, kRefusalPause);
      }
      continue;
    }
    kit.SetCursor(saved_cursor);
    if (result == LineEditResult::kCancelled) return EditEnd::kCancelled;
    text = state.buffer;
    return EditEnd::kAccepted;
  }
}

void Refuse(Kit& kit, std::string_view prompt, int row, int column, int max_length,
            std::uint8_t prompt_attr) {
  // A prompt of 22 with a field of 11 makes 33 and gets the message, padded with one blank so that
  // it covers the old entry to its last cell. A prompt of 20 makes 31 and gets the beep.
  if (static_cast<int>(prompt.size()) + max_length > kMessageWidth) {
    std::string message = kInvalidNumber;
    message.resize(std::max(message.size(), prompt.size() + static_cast<std::size_t>(max_length)),
                   ' ');
    kit.GotoXY(column, row);
    kit.SetAttribute(prompt_attr);
    kit.Write(message);
    // This key is swallowed and does not reach the field; the next RunEdit paints prompt and text
    // over the message.
    kit.ReadKey();
  } else {
    kit.Beep();
  }
}

EditEnd EditNumber(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                   std::uint8_t prompt_attr, std::uint8_t text_attr, std::int64_t low,
                   std::int64_t high, std::int64_t& value, EditLineOptions options) {
  // The longest int32, -2147483648, fills 11 cells. A caller's 20 becomes 11, and 0 becomes 1.
  max_length = std::clamp(max_length, 1, kMaxNumberField);
  // Declared outside the loop, so a refused entry comes back for correction instead of the old
  // number.
  std::string text = std::to_string(value);
  for (;;) {
    if (RunEdit(kit, prompt, row, column, max_length, prompt_attr, text_attr, text, options) ==
        EditEnd::kCancelled) {
      return EditEnd::kCancelled;
    }
    std::int64_t entered = 0;
    if (ParseWholeNumber(TrimBlanks(text), low, high, entered)) {
      value = entered;
      return EditEnd::kAccepted;
    }
    Refuse(kit, prompt, row, column, max_length, prompt_attr);
  }
}

}  // namespace

EditEnd EditLine(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                 std::uint8_t prompt_attr, std::uint8_t text_attr, std::string& text,
                 EditLineOptions options) {
  std::string edited = text;
  // RunEdit works on a copy, because its result still has its blanks; the caller's text is
  // replaced in one step after the trim.
  const EditEnd end =
      RunEdit(kit, prompt, row, column, max_length, prompt_attr, text_attr, edited, options);
  if (end == EditEnd::kAccepted) text = options.trim ? TrimBlanks(edited) : edited;
  return end;
}

bool ParseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high,
                      std::int64_t& value) {
  // std::from_chars takes a minus sign but no plus, so a plus is dropped first. A lone "+" is then
  // empty and refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int64_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character it can't use, so "12a" gives 12 with `end` before the
  // "a"; comparing `end` refuses it. A number too big for int64 comes back as an error. `value` is
  // untouched on every refusal.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (low != high && (parsed < low || parsed > high)) return false;
  value = parsed;
  return true;
}

bool ParseRealNumber(std::string_view text, double low, double high, double& value) {
  // The one decimal syntax of the system (sign, point, exponent: "1E1" is 10).
  const std::optional<double> parsed = ParseDecimal(text);
  if (!parsed) return false;
  if (low != high && (*parsed < low || *parsed > high)) return false;
  value = *parsed;
  return true;
}

std::string FormatReal(double value, int decimals) {
  char text[64];
  // The clamp bounds the precision: -1 counts as 0 and 12 as 10. 2.5 with 2 decimals gives "2.50".
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 10), value);
  return text;
}

namespace {

// A whole number of type T edited with EditNumber: a range of low == high means no range
// beyond what T holds.
template <typename T>
EditEnd EditWholeNumber(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                        std::uint8_t prompt_attr, std::uint8_t text_attr, std::int64_t low,
                        std::int64_t high, T& value, EditLineOptions options) {
  constexpr std::int64_t kMin = std::numeric_limits<T>::min();
  constexpr std::int64_t kMax = std::numeric_limits<T>::max();
  // "No range" is turned into the limits of T, because EditNumber itself would check nothing for
  // low == high. With 0 and 0 for an int16 the range becomes -32768..32767, and 40000 is refused.
  const std::int64_t lo = low == high ? kMin : std::max(low, kMin);
  const std::int64_t hi = low == high ? kMax : std::min(high, kMax);
  std::int64_t number = value;
  const EditEnd end = EditNumber(kit, prompt, row, column, max_length, prompt_attr, text_attr,
                                 lo, hi, number, options);
  if (end == EditEnd::kAccepted) value = static_cast<T>(number);
  return end;
}

}  // namespace

EditEnd EditInteger(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                    std::uint8_t prompt_attr, std::uint8_t text_attr, std::int32_t low,
                    std::int32_t high, std::int16_t& value, EditLineOptions options) {
  return EditWholeNumber(kit, prompt, row, column, max_length, prompt_attr, text_attr, low, high,
                         value, options);
}

EditEnd EditLongInt(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                    std::uint8_t prompt_attr, std::uint8_t text_attr, std::int64_t low,
                    std::int64_t high, std::int32_t& value, EditLineOptions options) {
  return EditWholeNumber(kit, prompt, row, column, max_length, prompt_attr, text_attr, low, high,
                         value, options);
}

EditEnd EditReal(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                 std::uint8_t prompt_attr, std::uint8_t text_attr, int decimals, double low,
                 double high, double& value, EditLineOptions options) {
  // The value goes through its displayed form: 2.346 with 2 decimals starts as "2.35", and
  // accepting that unchanged stores 2.35.
  std::string text = FormatReal(value, decimals);
  for (;;) {
    if (RunEdit(kit, prompt, row, column, max_length, prompt_attr, text_attr, text, options) ==
        EditEnd::kCancelled) {
      return EditEnd::kCancelled;
    }
    double entered = 0;
    if (ParseRealNumber(TrimBlanks(text), low, high, entered)) {
      value = entered;
      return EditEnd::kAccepted;
    }
    Refuse(kit, prompt, row, column, max_length, prompt_attr);
  }
}

bool AskYesNo(Kit& kit, std::string_view prompt, int row, int column, std::uint8_t attr,
              char default_key) {
  default_key = UpperCase(default_key);
  // A default other than Y or N, such as the 0 of the declaration, counts as none; Enter is then
  // ignored like other keys.
  const bool has_default = default_key == 'Y' || default_key == 'N';
  kit.GotoXY(column, row);
  kit.SetAttribute(attr);
  kit.Write(prompt);
  if (has_default) kit.Write(std::string(" [") + default_key + "] ");
  const int answer_column = kit.WhereX();
  for (;;) {
    const KeyPress key = kit.ReadKey();
    // A scan code can have the value of a letter (Shift+F6 is 89, the code of "Y"), so extended
    // keys must be dropped before the comparison.
    if (key.extended) continue;
    char answer = UpperCase(static_cast<char>(key.code));
    if (key.code == kEnterKey && has_default) answer = default_key;
    if (answer != 'Y' && answer != 'N') continue;
    kit.GotoXY(answer_column, row);
    kit.WriteChar(static_cast<std::uint8_t>(answer));
    return answer == 'Y';
  }
}

}  // namespace paxly::setup
