#pragma once
// Code page 437 as Unicode, for showing the PC screen on a Unicode terminal. The control
// range 0-31 and 127 map to the PC's glyphs for them (a NUL cell shows as a blank).

#include <cstdint>
#include <optional>
#include <string>

namespace paxly {

char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte 128-255 whose glyph is `c`, or nullopt when code page 437 has none there (the
// glyphs of the control range are not given back: a key never becomes a control byte).
std::optional<std::uint8_t> UnicodeToCp437High(char32_t c);

// Appends `c` (below U+10000, as every code page 437 glyph is) to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Turns keys typed on a UTF-8 terminal into code page 437 bytes, one byte at a time.
class Utf8KeyDecoder {
 public:
  // Takes one byte; returns the key it completes, or -1 when none is complete.
  int Feed(std::uint8_t byte);

 private:
  char32_t code_ = 0;
  int needed_ = 0;   // continuation bytes still to come
  int length_ = 0;   // bytes of the sequence in progress
};

}  // namespace paxly
