/*
 * Feeds the ring through Accept and checks it through Pop and the counters, covering overflow,
 * wrap-around and flow control.
 */
#include "platform/receive_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace paxly {
namespace {

TEST(ReceiveRingTest, HoldsAtMost1023AndDiscardsUntilThereIsRoom) {
  ReceiveRing ring;
  std::string flood(1500, 'a');
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>('a' + i % 26);
  ring.Accept(flood);
  EXPECT_EQ(ring.Count(), 1023u);
  EXPECT_EQ(ring.Discarded(), 1500u - 1023u);
  EXPECT_EQ(ring.Pop(), 'a');  // the oldest bytes are kept, the newest were dropped
  ring.Accept("XY");
  EXPECT_EQ(ring.Count(), 1023u);  // one slot freed, one byte taken, one discarded
  // The 1022 older bytes come out first, which leaves X as the last one stored.
  for (int i = 0; i < 1022; ++i) ring.Pop();
  EXPECT_EQ(ring.Pop(), 'X');
  EXPECT_EQ(ring.Pop(), 255);  // empty
}

TEST(ReceiveRingTest, WrapsAroundTheEndManyTimes) {
  ReceiveRing ring;
  for (int round = 0; round < 5000; ++round) {
    // Values run from 32 to 231, clear of XON and XOFF, which would not be stored. 5000 single
    // bytes pass the end of the 1024-slot array four times.
    ring.Accept(std::string(1, static_cast<char>(round % 200 + 32)));
    ASSERT_EQ(ring.Pop(), round % 200 + 32);
  }
  EXPECT_EQ(ring.Count(), 0u);
}

TEST(ReceiveRingTest, XoffPausesAnyByteResumesAndNeitherIsStored) {
  ReceiveRing ring;
  ring.Accept("\x13");
  EXPECT_TRUE(ring.Paused());
  EXPECT_EQ(ring.Count(), 0u);
  ring.Accept("\x11");
  EXPECT_FALSE(ring.Paused());
  ring.Accept("\x13" "k");
  EXPECT_FALSE(ring.Paused());
  EXPECT_EQ(ring.Count(), 1u);
  EXPECT_EQ(ring.Pop(), 'k');
}

TEST(ReceiveRingTest, AByteThatFindsTheRingFullStillResumesOutput) {
  ReceiveRing ring;
  ring.Accept(std::string(1023, 'x'));
  // XOFF takes effect although the ring is full and is not counted as discarded, so the count of 1
  // below comes from y alone.
  ring.Accept("\x13");
  ring.Accept("y");
  EXPECT_FALSE(ring.Paused());
  EXPECT_EQ(ring.Discarded(), 1u);
}

}  // namespace
}  // namespace paxly
