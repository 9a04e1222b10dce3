#include "setup/paxcat/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace paxly::setup {
namespace {

// What the caller fills while a job runs must be free again when Hand() returns: the job
// before has finished by then, and the jobs ran in order.
TEST(WriteBehind, JobsRunInOrderAndHandWaitsForTheOneBefore) {
  std::vector<int> done;
  std::atomic<bool> running{false};
  bool overlapped = false;
  {
    WriteBehind writer;
    for (int n = 0; n < 5; ++n) {
      writer.Hand([&, n] {
        overlapped |= running.exchange(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        done.push_back(n);
        running = false;
      });
      // The job handed over before this one has finished.
      EXPECT_GE(static_cast<int>(done.size()), n) << "job " << n;
    }
    writer.Finish();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), done);
  }
  EXPECT_FALSE(overlapped);
}

// A failed write (no space) stops the writing: nothing after it is written, and the caller
// learns of it at its next step.
TEST(WriteBehind, AFailureStopsTheJobsAndReachesTheCaller) {
  int ran = 0;
  WriteBehind writer;
  writer.Hand([&] { ++ran; });
  writer.Hand([&] {
    ++ran;
    throw std::runtime_error("no space left");
  });
  EXPECT_THROW(writer.Finish(), std::runtime_error);
  EXPECT_THROW(writer.Hand([&] { ++ran; }), std::runtime_error);
  EXPECT_THROW(writer.Finish(), std::runtime_error);  // told again, not lost
  EXPECT_EQ(2, ran);
}

}  // namespace
}  // namespace paxly::setup
