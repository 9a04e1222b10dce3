/*
 * Drawing and text-fitting helpers that work at the kit's cursor and with its current attribute.
 */
#include "setup/kit/screen_parts.h"

#include <algorithm>
#include <chrono>

#include "common/number_text.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {

void DrawLine(Kit& kit, int column, int row, int width) {
  kit.GotoXY(column, row);
  // A negative width is raised to 0; cast directly to size_t it would ask for an enormous string.
  kit.Write(std::string(static_cast<std::size_t>(std::max(width, 0)), kLineGlyph));
}

void WriteAt(Kit& kit, int column, int row, std::string_view text, std::uint8_t attribute) {
  kit.GotoXY(column, row);
  kit.SetAttribute(attribute);
  kit.Write(text);
}

void WritePieces(Kit& kit, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    kit.SetAttribute(piece.attribute);
    kit.Write(piece.text);
  }
}

void PlayTune(Kit& kit, int notes) {
  if (!kit.Options().sound) return;
  for (int i = 0; i < notes; ++i) {
    kit.Beep();
    kit.Delay(std::chrono::milliseconds(100));
  }
}

std::string RightAligned(std::int64_t value, std::size_t width) {
  // The value passes through a double, exact for whole numbers up to 2 to the 53rd.
  return FormatFixed(static_cast<double>(value), 0, static_cast<int>(width));
}

std::string Fit(std::string_view text, std::size_t width, char fill) {
  std::string fitted(text.substr(0, width));
  // Only pads, since substr has already cut: "abc" at width 5 with '.' gives "abc..".
  fitted.resize(width, fill);
  return fitted;
}

}  // namespace paxly::setup
