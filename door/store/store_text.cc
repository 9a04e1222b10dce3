/*
 * Builds fixed-width strings without touching the screen, and draws text, menu entries and
 * erasures through the Store's io and screen.
 */
#include "door/store/store_text.h"

#include "common/number_text.h"

namespace paxly {

std::string Money(double value, int width) { return FormatMoney(value, width); }

std::string PadCut(const std::string& text, std::size_t width) {
  // After this cut, resize can only pad: at width 3, "ABCD" becomes "ABC".
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

void TextAt(Store& store, int column, int row, std::string_view text) {
  store.io.MoveCursor(column, row);
  store.io.SendText(text);
}

void ColoredAt(Store& store, int column, int row, int fore, int back, std::string_view text) {
  // Nothing here restores the former colour afterwards.
  store.io.SetColor(fore, back);
  TextAt(store, column, row, text);
}

void DrawRedMenu(Store& store, std::initializer_list<RedMenuEntry> entries) {
  for (const RedMenuEntry& e : entries) {
    store.screen.MenuOption(e.column, e.row, e.key, e.text, 11, false, 14, 4);
  }
}

void EraseTyped(Store& store, std::size_t count) {
  std::string erase;
  // Three bytes per character, gathered so that one SendText carries them all.
  erase.reserve(3 * count);
  for (std::size_t i = 0; i < count; ++i) erase += "\b \b";
  store.io.SendText(erase);
}

}  // namespace paxly
