/*
 * Feeds timed byte chunks through TransferLeftovers and checks which bytes survive as keys. A
 * table drives the main test: each row arms a fresh filter, replays its chunks in order and
 * compares the joined output. A second test covers a filter that was never armed.
 */
#include "platform/transfer_leftovers.h"

#include <gtest/gtest.h>

#include <vector>

namespace paxly {
namespace {

// rz's closing header (ZFIN) and a receiver's ZRINIT as lrzsz sends them, the cancel
// sequence, and a binary header (no line end).
const std::string kZfin = "**\x18" "B0800000000022d\r\x8a";
const std::string kZrinit = "**\x18" "B0100000023be50\r\x8a\x11";
// The first CAN opens a frame and no line end closes it, so only the gap or the byte limit does.
const std::string kCancel = std::string(10, '\x18') + std::string(10, '\b');
const std::string kBinaryHeader = "*\x18" "A\x08\x00\x00\x00\x00\x12\x34";

struct Chunk {
  long long at_ms;  // since the driver ended
  std::string wire;
};

struct Case {
  const char* name;
  std::vector<Chunk> chunks;
  std::string keys;
};

TEST(TransferLeftovers, TakesFramesOutOfTheCallersBytesForAWhileAfterATransfer) {
  // In the repeated-header row, 38000 lies past the first window's 30000, but the header at 19000
  // moved the end to 49000. In the last row the '*' counts as byte 1, so 31 x's are dropped and 9
  // remain.
  const Case cases[] = {
      {"a closing header 2 s later, then a key", {{2000, kZfin}, {2600, "q"}}, "q"},
      {"a header and a key in one read", {{2000, kZfin + "q"}}, "q"},
      {"repeated headers keep the window open", {{9000, kZfin}, {19000, kZfin}, {38000, kZfin}}, ""},
      {"a receiver's ZRINIT (its XON is the ring's)", {{100, kZrinit}}, "\x11"},
      {"a header split across reads", {{100, kZfin.substr(0, 7)}, {150, kZfin.substr(7)}}, ""},
      {"the cancel sequence", {{100, kCancel}}, ""},
      {"a binary header, then a key after a pause", {{100, kBinaryHeader}, {900, "y"}}, "y"},
      {"\"OO\" in one piece", {{100, "OO"}}, ""},
      {"single O keys", {{100, "O"}, {300, "O"}}, "OO"},
      {"plain keys pass", {{100, "zq1 "}}, "zq1 "},
      {"after the window a header is keys", {{kLeftoverWindowMs + 1, "*B"}}, "*B"},
      {"a frame that never ends lets keys through", {{100, "*" + std::string(40, 'x')}},
       std::string(40 - (kMaxFrameBytes - 1), 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferLeftovers filter;
    const long long ended = 1'000'000;
    filter.Arm(ended);
    std::string keys;
    for (const Chunk& chunk : c.chunks) keys += filter.Filter(chunk.wire, ended + chunk.at_ms);
    EXPECT_EQ(keys, c.keys);
  }
}

// The window's end starts at 0, so time 5 is already outside it.
TEST(TransferLeftovers, NeverArmedPassesEverything) {
  TransferLeftovers filter;
  EXPECT_EQ(filter.Filter(kZfin, 5), kZfin);
}

}  // namespace
}  // namespace paxly
