/*
 * Reads and writes single fields by assembling or splitting them byte by byte, so the result does
 * not depend on the machine's byte order or on alignment. Each accessor checks the bounds of the
 * whole field first, directly or through GetByte and PutByte, so a failed write leaves the record
 * unchanged.
 */
#include "common/bytes.h"

#include <stdexcept>
#include <string>

namespace paxly {

void ThrowFieldOutOfBounds(std::size_t record_size, std::size_t offset, std::size_t size) {
  throw std::out_of_range("field of " + std::to_string(size) + " bytes at offset " +
                          std::to_string(offset) + " outside a record of " +
                          std::to_string(record_size) + " bytes");
}

std::uint8_t GetByte(ConstByteSpan record, std::size_t offset) {
  CheckFieldBounds(record.size(), offset, 1);
  return record[offset];
}

void PutByte(ByteSpan record, std::size_t offset, std::uint8_t value) {
  CheckFieldBounds(record.size(), offset, 1);
  record[offset] = value;
}

bool GetBool(ConstByteSpan record, std::size_t offset) { return GetByte(record, offset) != 0; }

void PutBool(ByteSpan record, std::size_t offset, bool value) {
  PutByte(record, offset, value ? 1 : 0);
}

char GetChar(ConstByteSpan record, std::size_t offset) {
  return static_cast<char>(GetByte(record, offset));
}

void PutChar(ByteSpan record, std::size_t offset, char value) {
  PutByte(record, offset, static_cast<std::uint8_t>(value));
}

std::int16_t GetInt16(ConstByteSpan record, std::size_t offset) {
  CheckFieldBounds(record.size(), offset, 2);
  // Assembled unsigned and only then turned signed: the bytes FE FF give 0xFFFE, which becomes -2.
  const auto raw = static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
  return static_cast<std::int16_t>(raw);
}

void PutInt16(ByteSpan record, std::size_t offset, std::int16_t value) {
  CheckFieldBounds(record.size(), offset, 2);
  const auto raw = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<std::uint8_t>(raw & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(raw >> 8);
}

std::int32_t GetInt32(ConstByteSpan record, std::size_t offset) {
  CheckFieldBounds(record.size(), offset, 4);
  std::uint32_t raw = 0;
  // Runs from the highest byte down, each step shifting the earlier ones up: 78 56 34 12 gives
  // 0x12345678.
  for (int i = 3; i >= 0; --i) raw = (raw << 8) | record[offset + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(raw);
}

void PutInt32(ByteSpan record, std::size_t offset, std::int32_t value) {
  CheckFieldBounds(record.size(), offset, 4);
  // Split as unsigned, so that the right shift brings in zeros for negative values too.
  auto raw = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<std::uint8_t>(raw & 0xFF);
    raw >>= 8;
  }
}

}  // namespace paxly
