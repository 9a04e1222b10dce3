#include "common/field_update.h"

#include "common/counted_string.h"
#include "common/real6.h"

namespace paxly {

void UpdateCountedString(ByteSpan record, std::size_t offset, std::size_t capacity,
                         std::string_view text) {
  // Written even when the text is the same: what a damaged or foreign file left behind the
  // length goes, so every record written holds zero bytes there.
  PutCountedString(record, offset, capacity, text);
}

void UpdateReal6(ByteSpan record, std::size_t offset, double value) {
  // A stored zero compares equal to -0.0 as well, which Real6 cannot tell apart anyway.
  if (GetReal6(record, offset) == value) return;
  PutReal6(record, offset, value);
}

void UpdateBool(ByteSpan record, std::size_t offset, bool value) {
  if (GetBool(record, offset) == value) return;
  PutBool(record, offset, value);
}

}  // namespace paxly
