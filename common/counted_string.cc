/*
 * Reads, writes and compares length-prefixed text fields in raw records, with both readers and the
 * comparison going through one helper that checks the bounds and limits the length.
 */
#include "common/counted_string.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace paxly {
namespace {

// A capacity of 0 is refused as well as one above 255.
void CheckCapacity(std::size_t capacity) {
  if (capacity < 1 || capacity > kMaxCountedStringCapacity) {
    throw std::out_of_range("CountedString capacity " + std::to_string(capacity));
  }
}

std::string_view Significant(ConstByteSpan record, std::size_t offset, std::size_t capacity) {
  CheckCapacity(capacity);
  // The extra 1 counts the length byte. The check must come before record[offset] is read below.
  CheckFieldBounds(record.size(), offset, capacity + 1);
  // With capacity 12, a stored length of 200 gives 12 and a stored 5 gives 5.
  const std::size_t length = std::min<std::size_t>(record[offset], capacity);
  // The view points into the record itself, so callers copy or compare it at once.
  return {reinterpret_cast<const char*>(record.data() + offset + 1), length};
}

}  // namespace

std::string GetCountedString(ConstByteSpan record, std::size_t offset, std::size_t capacity) {
  return std::string(Significant(record, offset, capacity));
}

void GetCountedString(ConstByteSpan record, std::size_t offset, std::size_t capacity,
                      std::string& text) {
  text.assign(Significant(record, offset, capacity));
}

void PutCountedString(ByteSpan record, std::size_t offset, std::size_t capacity,
                      std::string_view text) {
  CheckCapacity(capacity);
  CheckFieldBounds(record.size(), offset, capacity + 1);
  const std::size_t length = std::min(text.size(), capacity);
  record[offset] = static_cast<std::uint8_t>(length);
  std::uint8_t* const chars = record.data() + offset + 1;
  // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (length > 0) std::memcpy(chars, text.data(), length);
  // "ABC" at capacity 8 leaves five bytes to clear.
  std::memset(chars + length, 0, capacity - length);
}

bool CountedStringsEqual(ConstByteSpan a, std::size_t a_offset, ConstByteSpan b,
                         std::size_t b_offset, std::size_t capacity) {
  return Significant(a, a_offset, capacity) == Significant(b, b_offset, capacity);
}

std::string FitCountedString(std::string_view text, std::size_t capacity) {
  CheckCapacity(capacity);
  return std::string(text.substr(0, capacity));
}

}  // namespace paxly
