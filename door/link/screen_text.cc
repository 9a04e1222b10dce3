/*
 * Builds short strings for the caller's screens and reads the word at the end of a row back from
 * the screen's cells.
 */
#include "door/link/screen_text.h"

namespace paxly {
namespace {

constexpr int kLastTypingColumn = kScreenColumns - 1;  // column 80 wraps

}  // namespace

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string BlankedControls(std::string text) {
  for (char& c : text) {
    // Compared as unsigned char, since a signed char would make bytes from 0x80 up negative and
    // blank them as controls.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return text;
}

std::optional<std::string> WordAfterLastBlank(const LocalScreen& screen, int screen_row) {
  int last_blank = 0;
  for (int c = 1; c <= kLastTypingColumn; ++c) {
    if (screen.At(c, screen_row).glyph == ' ') last_blank = c;
  }
  if (last_blank == 0) return std::nullopt;
  std::string word;
  for (int c = last_blank + 1; c <= kLastTypingColumn; ++c) {
    word += static_cast<char>(screen.At(c, screen_row).glyph);
  }
  return word;
}

}  // namespace paxly
