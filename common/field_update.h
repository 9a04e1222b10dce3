#pragma once
// Writing a field of a loaded record only when its value changed.
//
// Records are kept as the bytes they were read from, so what the programs do not interpret
// (reserved areas, a zero Real6 with stray fraction bits, a flag stored as 2) goes back to the
// file unchanged. A number or flag whose value is the one already stored is therefore left
// alone; a changed one is written as a writer must (a bool as 0 or 1). Counted strings are
// always written, zero-filled behind their text, so characters an earlier installation left
// behind a length never outlive a save.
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
