#pragma once
// The field editors on the kit: a text line, whole numbers, a money or rate value, yes/no.
// Rows and columns are relative to the top window. The prompt is written at (column, row) in
// `prompt_attr` and the field follows it.
//
// Unused positions of a field show the fill character. Esc keeps the old value everywhere.

#include <cstdint>
#include <string>
#include <string_view>

#include "setup/kit/kit.h"

namespace paxly::setup {

struct EditLineOptions {
  char fill = '_';
  bool force_upper = false;
  bool trim = true;  // off: the result as typed, for fields where a leading blank matters
  // When set: the first character a full field refuses brings this message up (with the
  // refusal beep) for a moment, then the edit goes on. For fields whose width is a file's
  // and where a cut text would go unnoticed (a path).
  std::string_view full_message;
};

enum class EditEnd { kAccepted, kCancelled };

// On acceptance `text` becomes the edited text with leading and trailing blanks removed.
EditEnd EditLine(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                 std::uint8_t prompt_attr, std::uint8_t text_attr, std::string& text,
                 EditLineOptions options = {});

// Whole numbers in low..high (no range when low == high). An entry that is not a number or
// is out of range is refused and edited again: with prompt and field wider than 32
// characters "Invalid number. Press any key..." stands over them until a key, otherwise a
// beep (when sound is on).
EditEnd EditInteger(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                    std::uint8_t prompt_attr, std::uint8_t text_attr, std::int32_t low,
                    std::int32_t high, std::int16_t& value, EditLineOptions options = {});
EditEnd EditLongInt(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                    std::uint8_t prompt_attr, std::uint8_t text_attr, std::int64_t low,
                    std::int64_t high, std::int32_t& value, EditLineOptions options = {});
// The same for a value shown with `decimals` decimals.
EditEnd EditReal(Kit& kit, std::string_view prompt, int row, int column, int max_length,
                 std::uint8_t prompt_attr, std::uint8_t text_attr, int decimals, double low,
                 double high, double& value, EditLineOptions options = {});

// Shows the prompt (and " [Y] " or " [N] " for such a default), waits for Y or N (Enter
// gives the default when there is one) and returns true for Y.
bool AskYesNo(Kit& kit, std::string_view prompt, int row, int column, std::uint8_t attr,
              char default_key = 0);

// The text parses as a whole number in low..high (no range when equal).
bool ParseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high,
                      std::int64_t& value);
bool ParseRealNumber(std::string_view text, double low, double high, double& value);
// `value` with `decimals` decimals, as a field shows it.
std::string FormatReal(double value, int decimals);

}  // namespace paxly::setup
