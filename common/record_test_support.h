#pragma once
// Test-only helpers for the record and shared-file tests: expected bytes at offsets,
// record-shaped random bytes, a simulated wait clock and a reporter whose framed error ends
// the operation like the programs' do.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/shared_file.h"

namespace paxly::testing {

using Bytes = std::vector<std::uint8_t>;

// A CountedString[capacity] field as a writer leaves it: length, text, zeros.
inline Bytes Counted(std::string_view text, std::size_t capacity) {
  Bytes field(capacity + 1, 0);
  field[0] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) field[1 + i] = static_cast<std::uint8_t>(text[i]);
  return field;
}

inline Bytes Int16(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

inline Bytes Int32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

struct FieldBytes {
  std::string field;
  std::size_t offset;
  Bytes bytes;
};

// Every listed field holds its bytes at its offset.
inline void ExpectFieldBytes(std::span<const std::uint8_t> record,
                             const std::vector<FieldBytes>& table) {
  for (const FieldBytes& entry : table) {
    ASSERT_LE(entry.offset + entry.bytes.size(), record.size()) << entry.field;
    const Bytes actual(record.begin() + entry.offset,
                       record.begin() + entry.offset + entry.bytes.size());
    EXPECT_EQ(entry.bytes, actual) << entry.field << " at offset " << entry.offset;
  }
}

// The same, and every byte no field lists is zero.
inline void ExpectLayout(std::span<const std::uint8_t> record,
                         const std::vector<FieldBytes>& table) {
  ExpectFieldBytes(record, table);
  std::vector<bool> listed(record.size(), false);
  for (const FieldBytes& entry : table) {
    for (std::size_t i = 0; i < entry.bytes.size() && entry.offset + i < record.size(); ++i) {
      listed[entry.offset + i] = true;
    }
  }
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (!listed[i]) {
      EXPECT_EQ(0, record[i]) << "unlisted byte " << i;
    }
  }
}

// The counted-string fields of a layout: offset and capacity.
using TextFields = std::vector<std::pair<std::size_t, std::size_t>>;

// `record` as a save leaves it: behind each text field's length (clamped to the capacity)
// zero bytes, every other byte as it was.
inline Bytes WithZeroedTexts(Bytes record, const TextFields& texts) {
  for (const auto& [offset, capacity] : texts) {
    const std::size_t length = std::min<std::size_t>(record.at(offset), capacity);
    record[offset] = static_cast<std::uint8_t>(length);
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length),
              record.begin() + static_cast<std::ptrdiff_t>(offset + 1 + capacity), 0);
  }
  return record;
}

// Bytes as an earlier installation may have left them: arbitrary everywhere, length bytes
// and flags included (a length above the field's capacity reads clamped).
inline Bytes RandomRecord(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes record(size);
  for (auto& byte : record) byte = static_cast<std::uint8_t>(random());
  return record;
}

class FakeWaitClock : public WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now; }
  void SleepFor(std::chrono::milliseconds duration) override {
    sleeps.push_back(duration);
    now += duration;
    if (on_sleep) on_sleep(now - start);
  }
  std::chrono::steady_clock::duration Waited() const { return now - start; }
  std::chrono::steady_clock::time_point start{};
  std::chrono::steady_clock::time_point now{};
  std::vector<std::chrono::milliseconds> sleeps;
  // Called after each sleep with the time waited so far (to free a file mid-wait).
  std::function<void(std::chrono::steady_clock::duration)> on_sleep;
};

// The framed error ends the operation, as the programs' reporters do.
struct FatalFileErrorShown {
  std::string file;
};

class RecordingReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int attempt) override {
    retries.push_back(attempt);
    if (on_retry) on_retry();
  }
  void OnLockRetryEnd(int attempts_shown) override { ended_after.push_back(attempts_shown); }
  void FatalFileError(const std::string& file) override { throw FatalFileErrorShown{file}; }
  std::vector<int> retries;
  std::vector<int> ended_after;
  std::function<void()> on_retry;  // called after each retry is recorded
};

// Runs `action` and returns the file the framed error named, or "" when none was shown.
inline std::string FatalNameOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalFileErrorShown& shown) {
    return shown.file;
  }
  return "";
}

}  // namespace paxly::testing
