#pragma once
// Helpers for the record tests: expected bytes at offsets, random fill, a reporter that
// records what it was told. Test-only.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly::testing {

struct FieldBytes {
  const char* field;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

inline void ExpectFieldBytes(ConstByteSpan record, const std::vector<FieldBytes>& table) {
  for (const FieldBytes& f : table) {
    ASSERT_LE(f.offset + f.bytes.size(), record.size()) << f.field;
    const std::vector<std::uint8_t> actual(record.begin() + static_cast<long>(f.offset),
                                           record.begin() +
                                               static_cast<long>(f.offset + f.bytes.size()));
    EXPECT_EQ(f.bytes, actual) << f.field << " at offset " << f.offset;
  }
}

// A counted string's bytes: the length, the text, zero fill to the capacity.
inline std::vector<std::uint8_t> Counted(const std::string& text, std::size_t capacity) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.resize(capacity + 1, 0);
  return bytes;
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 255 + 1);  // never zero
  return bytes;
}

// The framed error ends a real program; here it throws this so the test can see it.
struct FatalSeen {
  std::string file;
};

class RecordingReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int attempt) override { retries.push_back(attempt); }
  void OnLockRetryEnd(int attempts_shown) override { ended_after.push_back(attempts_shown); }
  void FatalFileError(const std::string& file) override { throw FatalSeen{file}; }
  std::vector<int> retries;
  std::vector<int> ended_after;
};

class FakeWaitClock : public WaitClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now; }
  void SleepFor(std::chrono::milliseconds duration) override { now += duration; }
  std::chrono::steady_clock::time_point now{};
};

}  // namespace paxly::testing
