#pragma once
// Small writing steps that the storefront's screens share: text at a place, in a colour,
// amounts as money, a field padded or cut to its width, and the erasing of typed characters.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "door/link/screen_text.h"  // BlankedControls
#include "door/store/store.h"

namespace paxly {

// `value` with two decimals, right-aligned in `width` columns; an amount only a damaged
// record can hold fills the columns with asterisks (FormatMoney).
std::string Money(double value, int width);

// `text` cut to `width` characters and padded with blanks to it.
std::string PadCut(const std::string& text, std::size_t width);

void TextAt(Store& store, int column, int row, std::string_view text);
void ColoredAt(Store& store, int column, int row, int fore, int back, std::string_view text);

// One entry of a command box on red: "[key]" in the default key colour, then its text in
// light cyan.
struct RedMenuEntry {
  int column;
  int row;
  char key;
  const char* text;
};
void DrawRedMenu(Store& store, std::initializer_list<RedMenuEntry> entries);

// Backspace, blank, backspace for each of `count` characters before the cursor.
void EraseTyped(Store& store, std::size_t count);

}  // namespace paxly
