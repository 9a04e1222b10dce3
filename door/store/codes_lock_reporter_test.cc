#include "door/store/codes_lock_reporter.h"

#include <gtest/gtest.h>

#include "door/link/link_test_fixture.h"
#include "door/screen/calendar.h"
#include "door/screen/screen.h"

namespace paxly {
namespace {

TEST(CodesLockReporter, CountsAtRowTwoOfTheConsoleOnlyAndWipesItAfterASingleFailure) {
  testing::DoorFixture f;
  f.screen.WriteAt(1, 2, "ABOUT", 0x1F);
  Calendar calendar(f.clock);
  Screen screen(*f.io, calendar);
  DoorServices services(screen, calendar);
  CodesLockReporter reporter(*f.io, services);

  reporter.OnLockRetry(1);
  EXPECT_EQ(f.Row(2), "LOCK RETRY 1");
  EXPECT_EQ(f.screen.At(1, 2).attribute, kLockRetryAttribute);
  reporter.OnLockRetryEnd(1);  // had on the second attempt
  EXPECT_EQ(f.Row(2), "");
  EXPECT_EQ(f.Wire(), "");  // nothing of the wait reaches the caller
}

}  // namespace
}  // namespace paxly
