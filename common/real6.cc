#include "common/real6.h"

#include <cmath>
#include <string>

namespace paxly {
namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionScale = std::uint64_t{1} << kFractionBits;
constexpr int kMaxExponent = 255;

}  // namespace

Real6RangeError::Real6RangeError(double value)
    : std::range_error("value " + std::to_string(value) + " cannot be stored as a Real6"),
      value_(value) {}

double DecodeReal6(const Real6Bytes& bytes) {
  const int exponent = bytes[0];
  if (exponent == 0) return 0.0;
  std::uint64_t fraction = bytes[5] & 0x7F;
  for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | bytes[static_cast<std::size_t>(i)];
  // (1 + F / 2^39) * 2^(E - 129) computed as one exact integer scaled by a power of two.
  const double magnitude = std::ldexp(static_cast<double>(kFractionScale + fraction),
                                      exponent - kExponentBias - kFractionBits);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

Real6Bytes EncodeReal6(double value) {
  if (!std::isfinite(value)) throw Real6RangeError(value);
  Real6Bytes bytes{};
  if (value == 0.0) return bytes;
  const bool negative = std::signbit(value);
  int binary_exponent = 0;
  // value = m * 2^e with m in [0.5, 1), i.e. (2m) * 2^(e - 1) with 2m in [1, 2).
  const double m = std::frexp(std::fabs(value), &binary_exponent);
  // (2m - 1) * 2^39 is exact in a double; std::round takes halves away from zero.
  auto fraction = static_cast<std::uint64_t>(std::round((2.0 * m - 1.0) * kFractionScale));
  int exponent = binary_exponent - 1 + kExponentBias;
  if (fraction == kFractionScale) {  // rounded up to the next power of two
    fraction = 0;
    ++exponent;
  }
  if (exponent > kMaxExponent) throw Real6RangeError(value);
  if (exponent < 1) return bytes;  // below 2^-128
  bytes[0] = static_cast<std::uint8_t>(exponent);
  for (std::size_t i = 1; i <= 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  bytes[5] = static_cast<std::uint8_t>((fraction & 0x7F) | (negative ? 0x80 : 0x00));
  return bytes;
}

double GetReal6(ConstByteSpan record, std::size_t offset) {
  CheckFieldBounds(record.size(), offset, kReal6Size);
  Real6Bytes bytes;
  for (std::size_t i = 0; i < kReal6Size; ++i) bytes[i] = record[offset + i];
  return DecodeReal6(bytes);
}

void PutReal6(ByteSpan record, std::size_t offset, double value) {
  CheckFieldBounds(record.size(), offset, kReal6Size);
  const Real6Bytes bytes = EncodeReal6(value);
  for (std::size_t i = 0; i < kReal6Size; ++i) record[offset + i] = bytes[i];
}

}  // namespace paxly
