/*
 * Builds 256-bit sets of byte values from strings, inclusive ranges and unions of two sets.
 */
#include "door/screen/char_set.h"

namespace paxly {

CharSet CharSet::Of(std::string_view chars) {
  CharSet set;
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
  for (char c : chars) set.bits_.set(static_cast<unsigned char>(c));
  return set;
}

CharSet CharSet::Range(unsigned char first, unsigned char last) {
  CharSet set;
  // The counter is wider than a byte, so a last of 255 still ends the loop.
  for (unsigned c = first; c <= last; ++c) set.bits_.set(c);
  return set;
}

CharSet CharSet::operator|(const CharSet& other) const {
  CharSet set;
  set.bits_ = bits_ | other.bits_;
  return set;
}

}  // namespace paxly
