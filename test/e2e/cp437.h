#pragma once
// Code page 437 as the tests see it: the door sends single bytes in code page 437, while both
// terminal emulators of the harness work in Unicode. These helpers turn one into the other.

#include <string>
#include <string_view>

namespace paxly::e2e {

// The Unicode glyph a PC shows for byte `b` in a screen cell (0x01 is a smiling face, 0xFE
// the small square). Byte 0 is shown as a blank.
char32_t Cp437Glyph(unsigned char b);

// Decodes a byte stream as a terminal receives it: control bytes (0x00-0x1F, 0x7F) stay
// controls, every other byte becomes the UTF-8 of its code page 437 glyph.
std::string Cp437StreamToUtf8(std::string_view bytes);

// Every byte as its glyph, controls included: the text of screen cells written from
// code page 437 bytes, for comparing with what a screen shows.
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 helpers for comparing screen text.
std::string Utf8Encode(char32_t c);
std::u32string Utf8Decode(std::string_view text);  // malformed bytes become U+FFFD

}  // namespace paxly::e2e
