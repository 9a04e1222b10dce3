#pragma once
// CountedString[N]: a text field of N+1 bytes inside a record.
//
//   offset+0          length byte L (0..N)
//   offset+1..+L      the L significant characters (code page 437)
//   offset+L+1..+N    not significant
//
// Files written by earlier installations may hold leftover characters behind the length;
// they are never read, shown or compared. A length byte above N (a damaged file) is clamped
// to N so a reader never runs past the field. Writers store the first N characters of a
// longer text and fill the rest of the field with zero bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/bytes.h"

namespace paxly {

// The largest N a length byte can describe.
inline constexpr std::size_t kMaxCountedStringCapacity = 255;

// Reads the significant characters of a CountedString[capacity] at `offset`.
std::string GetCountedString(ConstByteSpan record, std::size_t offset, std::size_t capacity);
// The same into `text`, whose room is kept (a record decoded again and again).
void GetCountedString(ConstByteSpan record, std::size_t offset, std::size_t capacity,
                      std::string& text);

// Writes `text` as a CountedString[capacity] at `offset`: its first `capacity` characters,
// then zero bytes up to the end of the field.
void PutCountedString(ByteSpan record, std::size_t offset, std::size_t capacity,
                      std::string_view text);

// Compares the significant characters of two CountedString[capacity] fields, case-sensitively;
// leftover bytes behind either length take no part.
bool CountedStringsEqual(ConstByteSpan a, std::size_t a_offset, ConstByteSpan b,
                         std::size_t b_offset, std::size_t capacity);

// The text a CountedString[capacity] would hold after `text` is assigned to it.
std::string FitCountedString(std::string_view text, std::size_t capacity);

}  // namespace paxly
