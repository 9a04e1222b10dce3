#pragma once
// The spreadsheet's cells are UTF-8; the store's texts are code page 437. Export maps every
// byte to its glyph, as the door's UTF-8 option does; import maps each character back and
// refuses what a stored text cannot or must not hold.

#include <optional>
#include <string>
#include <string_view>

namespace paxly::setup {

// A stored text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// The same into `cell`, whose room is kept (row after row of a sheet).
void Cp437ToUtf8(std::string_view text, std::string& cell);

// A cell as code page 437, or nothing with `fault` saying why: not UTF-8, a line break, a
// control character, or a character code page 437 has no place for (named with its code
// point). The glyphs of the control range (a smiley for byte 1) are refused too: no editor
// stores those bytes in a text. The text is the cell itself when it is plain ASCII (the same
// bytes in both; most cells are), else `converted`, which it overwrites.
std::optional<std::string_view> Utf8ToCp437(std::string_view cell, std::string& converted,
                                            std::string& fault);

}  // namespace paxly::setup
