/*
 * Checks the choice of transaction numbers, first as plain arithmetic on moments and then through
 * a TRANSACT.SEQ in a temporary directory. The second test is one running sequence: what a call
 * returns depends on the moment the call before it left in the file, so its lines cannot be
 * reordered.
 */
#include "door/record/transaction_number.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

constexpr std::int64_t kDay = 46376;  // 22 December 2026

TEST(TransactionNumberTest, KeepsTheDayAndTimeFormatAndTakesTheNextFreeSecond) {
  struct Case {
    std::int64_t now;
    std::optional<std::int64_t> last;
    const char* number;
  };
  const std::int64_t ten = kDay * kSecondsPerDay + 10 * 3600;
  const std::int64_t midnight = (kDay + 1) * kSecondsPerDay;
  // With the last moment 59 seconds ahead, ten + 60 must carry into the minutes as 100100, and the
  // last second of a day must roll over to 000000 of day 46377. The final case guards the leading
  // zeros.
  for (const Case& c : {Case{ten, std::nullopt, "46376100000"},
                        Case{ten, ten - 5, "46376100000"},
                        Case{ten, ten, "46376100001"},
                        Case{ten, ten + 59, "46376100100"},
                        Case{midnight - 1, midnight - 1, "46377000000"},
                        Case{kDay * kSecondsPerDay + 9, std::nullopt, "46376000009"}}) {
    EXPECT_EQ(c.number, FormatTransactionNumber(NextTransactionMoment(c.now, c.last)))
        << c.number;
  }
}

// Orders recorded in one second on several nodes each get their own number.
TEST(TransactionNumberTest, OrdersInOneSecondGetNumbersOfTheirOwn) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  const std::int64_t ten = kDay * kSecondsPerDay + 10 * 3600;
  EXPECT_EQ("46376100000", IssueTransactionNumber(dir.path(), ten, reporter, clock));
  EXPECT_EQ("46376100001", IssueTransactionNumber(dir.path(), ten, reporter, clock));
  // The clock reads ten + 1, but that moment was given out by the previous call, so ten + 2 is
  // issued.
  EXPECT_EQ("46376100002", IssueTransactionNumber(dir.path(), ten + 1, reporter, clock));
  EXPECT_EQ("46376100010", IssueTransactionNumber(dir.path(), ten + 10, reporter, clock));
  // A damaged file counts as none issued.
  { std::ofstream(dir / kTransactionFileName) << "garbage\r\n"; }
  // The last moment issued was ten + 10; had it still been readable, this call would give
  // 46376100011.
  EXPECT_EQ("46376100000", IssueTransactionNumber(dir.path(), ten, reporter, clock));
}

}  // namespace
}  // namespace paxly
