#pragma once
// Shared by the record fuzz targets: a record of exactly the size a decoder takes, cut from or
// padded (with zeros) from the fuzzer's bytes, and the round-trip promise of every layout.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "fuzz/fuzz_check.h"

namespace paxly::fuzz {

inline std::vector<std::uint8_t> RecordOf(const std::uint8_t* data, std::size_t size,
                                          std::size_t record_size) {
  std::vector<std::uint8_t> record(record_size, 0);
  std::copy_n(data, std::min(size, record_size), record.begin());
  return record;
}

// Whatever a record held, what a program writes back from it reads back the same: decoding
// the written bytes and writing them again changes nothing.
template <typename Record>
void CheckRoundTrip(const std::vector<std::uint8_t>& bytes) {
  const auto written = Record::Decode(ConstByteSpan(bytes)).Encode();
  const auto again = Record::Decode(ConstByteSpan(written)).Encode();
  PAXLY_FUZZ_CHECK(written == again);
}

}  // namespace paxly::fuzz
