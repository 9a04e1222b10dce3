// The lock-retry wait on a simulated clock.
#include "common/shared_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/record_test_support.h"

namespace paxly {
namespace {

using std::chrono::milliseconds;
using FakeClock = testing::FakeWaitClock;
using Recorder = testing::RecordingReporter;

// An open that is busy until the clock reaches `free_at`.
std::function<OpenResult()> BusyUntil(FakeClock& clock, milliseconds free_at,
                                      OpenStatus busy = OpenStatus::kHeldByAnotherNode) {
  // Taken when the function is built, so `free_at` counts from the BusyUntil call and not from the
  // clock's own zero.
  const auto start = clock.now;
  return [&clock, start, free_at, busy] {
    OpenResult result;
    // A try made exactly at `free_at` already succeeds. The file itself stays unset even then, so
    // tests built on this can check the status but must not use the file.
    result.status = clock.now - start >= free_at ? OpenStatus::kOpened : busy;
    return result;
  };
}

std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  // Both ends are included: Range(1, 3) gives 1, 2, 3, and a `first` above `last` gives an empty
  // list.
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

TEST(LockRetryTest, FreeFileIsTakenAtOnceWithoutAMessage) {
  FakeClock clock;
  Recorder reporter;
  // With a free time of 0 the very first try sees 0 >= 0 and opens, so no wait ever begins.
  const auto result = RetryWhileBusy(BusyUntil(clock, milliseconds(0)), {}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kOpened, result.outcome);
  EXPECT_TRUE(reporter.retries.empty());
  // The end of a wait is reported only if a retry was reported before it.
  EXPECT_TRUE(reporter.ended_after.empty());
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(LockRetryTest, FileFreedAfter50msIsTakenAfter50ms) {
  FakeClock clock;
  Recorder reporter;
  const auto result = RetryWhileBusy(BusyUntil(clock, milliseconds(50)), {}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kOpened, result.outcome);
  // The failed try at 0 ms opens counted attempt 1; the later fast polls belong to that attempt
  // and are not reported again.
  EXPECT_EQ(std::vector<int>{1}, reporter.retries);
  EXPECT_EQ(std::vector<int>{1}, reporter.ended_after);
  // The total is exact only while 50 ms is a multiple of the fast poll interval; changing that
  // interval can break this line.
  EXPECT_EQ(milliseconds(50), clock.Waited());
  for (const auto sleep : clock.sleeps) EXPECT_EQ(kLockFastPollInterval, sleep);
}

TEST(LockRetryTest, CountsOneAttemptPerTwoSeconds) {
  FakeClock clock;
  Recorder reporter;
  // Any failure other than "not found" is waited out the same way.
  const auto result = RetryWhileBusy(BusyUntil(clock, milliseconds(5030), OpenStatus::kFailed),
                                     {}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kOpened, result.outcome);
  // Counted attempts begin at 0, 2000 and 4000 ms, and 5030 ms falls inside the third.
  EXPECT_EQ(Range(1, 3), reporter.retries);
  EXPECT_EQ(std::vector<int>{3}, reporter.ended_after);
  // The file is free at 5030 ms, but this is noticed only at the next poll, at 5050 ms.
  EXPECT_EQ(milliseconds(5050), clock.Waited());
  // Watched closely at first, then at the slower pace.
  EXPECT_EQ(kLockFastPollInterval, clock.sleeps.front());
  EXPECT_EQ(kLockPollInterval, clock.sleeps.back());
}

TEST(LockRetryTest, GivesUpAfterTheLastCountedAttemptsInterval) {
  FakeClock clock;
  Recorder reporter;
  const auto result = RetryWhileBusy(BusyUntil(clock, std::chrono::hours(1)), {}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kGaveUp, result.outcome);
  EXPECT_EQ(OpenStatus::kHeldByAnotherNode, result.last.status);
  EXPECT_EQ(Range(1, 50), reporter.retries);
  EXPECT_EQ(std::vector<int>{50}, reporter.ended_after);
  // 50 attempts of two seconds each: under the default policy the last attempt also gets its full
  // interval before the wait ends.
  EXPECT_EQ(std::chrono::seconds(100), clock.Waited());
  for (const auto sleep : clock.sleeps) EXPECT_LE(sleep, kLockPollInterval);
}

TEST(LockRetryTest, CounterMayStartAtZeroWithItsOwnLimit) {
  // Six attempts numbered from 0; the last either still gets its two seconds or ends the wait.
  for (const auto& [wait_after_last, waited] :
       {std::pair{true, std::chrono::seconds(12)}, std::pair{false, std::chrono::seconds(10)}}) {
    FakeClock clock;
    Recorder reporter;
    LockRetryPolicy policy;
    policy.max_attempts = 6;
    // Numbers run from 0 to 5. The five gaps between them make 10 seconds, and the interval after
    // number 5 brings it to 12.
    policy.first_attempt_number = 0;
    policy.wait_after_last_attempt = wait_after_last;
    const auto result =
        RetryWhileBusy(BusyUntil(clock, std::chrono::hours(1)), policy, reporter, clock);
    EXPECT_EQ(RetryOutcome::kGaveUp, result.outcome) << wait_after_last;
    EXPECT_EQ(Range(0, 5), reporter.retries) << wait_after_last;
    EXPECT_EQ(waited, clock.Waited()) << wait_after_last;
  }
}

TEST(LockRetryTest, MissingFileIsNeverRetried) {
  FakeClock clock;
  Recorder reporter;
  // Counted here because BusyUntil does not tell how often it was called, and an empty retry list
  // alone would not prove that there was a single try.
  int tries = 0;
  const auto result = RetryWhileBusy(
      [&] {
        ++tries;
        OpenResult r;
        r.status = OpenStatus::kNotFound;
        return r;
      },
      {}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kNotFound, result.outcome);
  EXPECT_EQ(1, tries);
  EXPECT_TRUE(reporter.retries.empty());
}

}  // namespace
}  // namespace paxly
