#pragma once
// Real6: the 6-byte floating-point format of every money amount and rate in the files.
//
//   byte 0      biased exponent E (bias 129); E = 0 means the value 0 whatever follows
//   bytes 1..5  39-bit fraction F and the sign:
//               byte 5 bit 7 = sign (1 = negative)
//               F = (byte5 & 0x7F) << 32 | byte4 << 24 | byte3 << 16 | byte2 << 8 | byte1
//   value       (-1)^S * (1 + F / 2^39) * 2^(E - 129)
//
// Examples (file order): 1.0 = 81 00 00 00 00 00, 100.0 = 87 00 00 00 00 48,
// 9999.0 = 8E 00 00 00 3C 1C, 10000.0 = 8E 00 00 00 40 1C.
//
// Every Real6 is exactly a double. A double is stored by rounding its fraction to 39 bits,
// to nearest with ties away from zero; magnitudes below 2^-128 (after rounding) are stored
// as six zero bytes. A magnitude of 2^127 or more, infinity or NaN cannot be stored: the
// encoder throws Real6RangeError. No field the editors accept comes near that range (money
// is bounded to 0..9999, rates to 0..100), so meeting it is a program fault, not an input
// error, and an exception keeps it from being written silently as a wrong amount.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "common/bytes.h"

namespace paxly {

using Real6Bytes = std::array<std::uint8_t, 6>;

inline constexpr std::size_t kReal6Size = 6;

class Real6RangeError : public std::range_error {
 public:
  explicit Real6RangeError(double value);
  double value() const { return value_; }

 private:
  double value_;
};

double DecodeReal6(const Real6Bytes& bytes);
Real6Bytes EncodeReal6(double value);  // throws Real6RangeError

double GetReal6(ConstByteSpan record, std::size_t offset);
void PutReal6(ByteSpan record, std::size_t offset, double value);  // throws Real6RangeError

}  // namespace paxly
