/*
 * Positioned drawing, a beep sequence and fixed-width text shared by the setup screens.
 */
#include "setup/catalog/screen_parts.h"

#include <chrono>

#include "common/number_text.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {

void DrawLine(Kit& kit, int column, int row, int width) {
  kit.GotoXY(column, row);
  // A negative width becomes 0 first, since the cast to size_t would otherwise make it a huge
  // length.
  kit.Write(std::string(static_cast<std::size_t>(std::max(width, 0)), kLineGlyph));
}

void WriteAt(Kit& kit, int column, int row, std::string_view text, std::uint8_t attribute) {
  kit.GotoXY(column, row);
  kit.SetAttribute(attribute);
  kit.Write(text);
}

void PlayTune(Kit& kit, int notes) {
  if (!kit.Options().sound) return;
  for (int i = 0; i < notes; ++i) {
    kit.Beep();
    kit.Delay(std::chrono::milliseconds(100));
  }
}

std::string RightAligned(std::int64_t value, std::size_t width) {
  return FormatFixed(static_cast<double>(value), 0, static_cast<int>(width));
}

// Cuts or pads to exactly width, so a new value fully covers the old one: "AB" at width 4 gives
// "AB" and two blanks.
std::string Fit(std::string_view text, std::size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace paxly::setup
