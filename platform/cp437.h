#pragma once
// Code page 437 as Unicode, for showing the PC screen on a Unicode terminal. The control
// range 0-31 and 127 map to the PC's glyphs for them (a NUL cell shows as a blank).

#include <cstdint>

namespace paxly {

char32_t Cp437ToUnicode(std::uint8_t byte);

}  // namespace paxly
