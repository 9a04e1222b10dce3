#pragma once
// Small drawing pieces every setup screen shares: text at a window position, a line, a tune,
// and values fitted or right-aligned to their width.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "setup/kit/kit.h"

namespace paxly::setup {

inline constexpr char kLineGlyph = '\xC4';  // the single horizontal line of code page 437

// `width` line characters from (column, row) of the top window, in the current colours.
void DrawLine(Kit& kit, int column, int row, int width);
// `text` at (column, row) of the top window in `attribute`.
void WriteAt(Kit& kit, int column, int row, std::string_view text, std::uint8_t attribute);

// Texts of different colours written one after another at the cursor; the last piece's
// attribute stays the current one.
struct Piece {
  std::string_view text;
  std::uint8_t attribute;
};
void WritePieces(Kit& kit, std::initializer_list<Piece> pieces);
// A tune of 100 ms notes, one bell per note, when sound effects are on.
void PlayTune(Kit& kit, int notes);

// "Y" or "N".
inline std::string_view YesNoText(bool value) { return value ? "Y" : "N"; }

// A whole number right-aligned with blanks in at least `width` characters.
std::string RightAligned(std::int64_t value, std::size_t width);

// `text` cut or padded with `fill` to `width`.
std::string Fit(std::string_view text, std::size_t width, char fill = ' ');

}  // namespace paxly::setup
