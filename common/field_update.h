#pragma once
// Writing a field of a loaded record only when its value changed.
//
// Records are kept as the bytes they were read from, so what the programs do not interpret
// (reserved areas, characters an earlier installation left behind a counted string's length,
// a zero Real6 with stray fraction bits) goes back to the file unchanged. A field whose value
// is the one already stored is therefore left alone; a changed field is written as a writer
// must (a counted string zero-filled behind its text, a bool as 0 or 1).
//
// Integers need no helper: the same value always has the same bytes.

#include <cstddef>
#include <string_view>

#include "common/bytes.h"

namespace paxly {

void UpdateCountedString(ByteSpan record, std::size_t offset, std::size_t capacity,
                         std::string_view text);
void UpdateReal6(ByteSpan record, std::size_t offset, double value);  // throws Real6RangeError
void UpdateBool(ByteSpan record, std::size_t offset, bool value);

}  // namespace paxly
