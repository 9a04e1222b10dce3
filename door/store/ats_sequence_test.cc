/*
 * Checks creation, reading and locking of the sequence file on real files in a temporary
 * directory. A reporter records the retries and a clock moves only when slept on, so the full
 * series of lock attempts runs without real waiting.
 */
#include "door/store/ats_sequence.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_temp_dir.h"
#include "door/link/door_exit.h"

namespace paxly {
namespace {

struct CountingReporter : FileProblemReporter {
  // Keeps the latest attempt number; it stays 0 when an open succeeds at once.
  void OnLockRetry(int attempt) override { last_attempt = attempt; }
  void OnLockRetryEnd(int) override {}
  void FatalFileError(const std::string&) override { throw DoorExit{0}; }
  int last_attempt = 0;
};

// Time passes only when someone waits.
struct InstantClock : WaitClock {
  std::chrono::steady_clock::time_point Now() override { return now; }
  void SleepFor(std::chrono::milliseconds d) override { now += d; }
  std::chrono::steady_clock::time_point now{};
};

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AtsSequence, AMissingFileIsCreatedWithTodayAndZeroAndAnExistingOneKept) {
  testing::TempDir dir;
  CountingReporter reporter;
  InstantClock clock;
  EnsureAtsSequence(dir.path(), 46012, reporter, clock);
  EXPECT_EQ(Read(dir / "ATS.SEQ"), "46012\r\n0\r\n");

  // The temporary stream closes at the end of this statement, before the file is opened again. LF
  // endings and an older day show that existing contents are not rewritten.
  std::ofstream(dir / "ATS.SEQ", std::ios::trunc) << "45000\n7\n";
  EnsureAtsSequence(dir.path(), 46012, reporter, clock);
  EXPECT_EQ(Read(dir / "ATS.SEQ"), "45000\n7\n");
  SharedFile file = OpenAtsSequence(dir.path(), 46012, reporter, clock);
  const std::optional<AtsSequence> read = ReadAtsSequence(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->day, 45000);
  EXPECT_EQ(read->sequence, 7);
  // No open had to wait, so EnsureAtsSequence had released the file each time.
  EXPECT_EQ(reporter.last_attempt, 0);
}

TEST(AtsSequence, FindsTheFileInAnyCaseAndRefillsAnEmptyOne) {
  testing::TempDir dir;
  CountingReporter reporter;
  InstantClock clock;
  std::ofstream(dir / "ats.seq").flush();
  EnsureAtsSequence(dir.path(), 12, reporter, clock);
  EXPECT_EQ(Read(dir / "ats.seq"), "12\r\n0\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "ATS.SEQ"));
}

TEST(AtsSequence, AFileHeldByAnotherNodeEndsTheVisitAfterFiftyAttempts) {
  testing::TempDir dir;
  CountingReporter reporter;
  InstantClock clock;
  EnsureAtsSequence(dir.path(), 12, reporter, clock);
  // Stays open until the test ends, so every attempt of the second open meets the denied access.
  SharedFile held = OpenAtsSequence(dir.path(), 12, reporter, clock);
  EXPECT_THROW(OpenAtsSequence(dir.path(), 12, reporter, clock), DoorExit);
  EXPECT_EQ(reporter.last_attempt, kDoorLockAttempts);
}

}  // namespace
}  // namespace paxly
