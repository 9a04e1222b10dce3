#pragma once
// Little-endian access to the fixed fields of a record held as raw bytes.
//
// Every record of the shared files is a plain byte layout with no padding: a field follows the
// previous one at the next byte and multi-byte integers are stored low byte first. These
// helpers read or write one field at an explicit offset of a record buffer. An offset that
// does not leave room for the field is a programming error and throws std::out_of_range, so a
// wrong layout table fails loudly in a test instead of scribbling over memory.
//
//   byte   1 byte   unsigned 0..255
//   bool   1 byte   0 = false, any other value reads as true; written as 0 or 1
//   char   1 byte   one code page 437 character, no terminator
//   int16  2 bytes  two's complement, low byte first
//   int32  4 bytes  two's complement, low byte first

#include <cstddef>
#include <cstdint>
#include <span>

namespace paxly {

using ByteSpan = std::span<std::uint8_t>;
using ConstByteSpan = std::span<const std::uint8_t>;

std::uint8_t GetByte(ConstByteSpan record, std::size_t offset);
void PutByte(ByteSpan record, std::size_t offset, std::uint8_t value);

bool GetBool(ConstByteSpan record, std::size_t offset);
void PutBool(ByteSpan record, std::size_t offset, bool value);

char GetChar(ConstByteSpan record, std::size_t offset);
void PutChar(ByteSpan record, std::size_t offset, char value);

std::int16_t GetInt16(ConstByteSpan record, std::size_t offset);
void PutInt16(ByteSpan record, std::size_t offset, std::int16_t value);

std::int32_t GetInt32(ConstByteSpan record, std::size_t offset);
void PutInt32(ByteSpan record, std::size_t offset, std::int32_t value);

// Throws std::out_of_range unless `size` bytes starting at `offset` lie inside a record of
// `record_size` bytes. Shared by every field accessor of the folder; inline, as it is asked
// for every field of every record written.
[[noreturn]] void ThrowFieldOutOfBounds(std::size_t record_size, std::size_t offset,
                                        std::size_t size);
inline void CheckFieldBounds(std::size_t record_size, std::size_t offset, std::size_t size) {
  if (offset > record_size || size > record_size - offset) {
    ThrowFieldOutOfBounds(record_size, offset, size);
  }
}

}  // namespace paxly
