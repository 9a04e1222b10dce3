#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace paxly {
namespace {

std::vector<int> Decode(std::string_view bytes, bool flush = true) {
  KeyDecoder decoder;
  for (char c : bytes) decoder.Feed(static_cast<std::uint8_t>(c));
  if (flush) decoder.Flush();
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.Next());
  return keys;
}

TEST(KeyDecoderTest, TerminalSequencesBecomePcKeys) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  } cases[] = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\x7f", {127}},
      {"\x1bOP", {0, 59}},      // F1 (xterm)
      {"\x1bOS", {0, 62}},      // F4
      {"\x1b[15~", {0, 63}},    // F5
      {"\x1b[17~", {0, 64}},    // F6
      {"\x1b[18~", {0, 65}},    // F7
      {"\x1b[20~", {0, 67}},    // F9
      {"\x1b[21~", {0, 68}},    // F10
      {"\x1b[11~", {0, 59}},    // F1 (rxvt)
      {"\x1b[[A", {0, 59}},     // F1 (Linux console)
      {"\x1b[[E", {0, 63}},     // F5 (Linux console)
      {"\x1b[1;2P", {0, 59}},   // shifted F1: the modifier is ignored
      {"\x1b[H", {0, 71}},      // Home
      {"\x1bOH", {0, 71}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[7~", {0, 71}},
      {"\x1b[F", {0, 79}},      // End
      {"\x1b[4~", {0, 79}},
      {"\x1b[A", {0, 72}},
      {"\x1b[B", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1b[1;5D", {0, 115}},  // Ctrl+Left (xterm, tmux, PuTTY in xterm mode)
      {"\x1b[1;5C", {0, 116}},  // Ctrl+Right
      {"\x1b[5D", {0, 115}},    // older xterm
      {"\x1bOd", {0, 115}},     // rxvt
      {"\x1bOc", {0, 116}},
      {"\x1b[1;2D", {0, 75}},   // Shift+Left stays Left
      {"\x1bOA", {0, 72}},      // application cursor mode
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b" "d", {0, 32}},    // Alt+D
      {"\x1b" "D", {0, 32}},
      {"\x1bq", {0, 16}},
      {"\x1bm", {0, 50}},
      {"\x1b", {27}},           // a lone ESC, after the timeout
      {"\x1b\x1b", {27, 27}},
      {"\x1b" "1", {27, '1'}},  // ESC then a digit: both keys
      {"\x1b[99~x", {'x'}},     // unknown sequence dropped whole
      {"\x1b[<0;1;1M", {}},     // a mouse report is dropped
      {"a\x1b[Ab", {'a', 0, 72, 'b'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes + 1);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoderTest, AnUnfinishedSequenceWaitsAndIsDroppedOnFlush) {
  KeyDecoder decoder;
  for (char c : std::string("\x1b[1")) decoder.Feed(static_cast<std::uint8_t>(c));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.HasKey());
  decoder.Flush();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoderTest, AnEndlessSequenceIsBounded) {
  KeyDecoder decoder;
  decoder.Feed(27);
  decoder.Feed('[');
  for (int i = 0; i < 100000; ++i) decoder.Feed('1');
  decoder.Feed('x');
  EXPECT_FALSE(decoder.Pending());
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.Next());
  // The over-long run is given up; what follows it arrives as plain keys.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), 'x');
}

TEST(KeyDecoderTest, AltScanCodesFollowThePcKeyboard) {
  EXPECT_EQ(AltScanCode('q'), 16);
  EXPECT_EQ(AltScanCode('P'), 25);
  EXPECT_EQ(AltScanCode('a'), 30);
  EXPECT_EQ(AltScanCode('l'), 38);
  EXPECT_EQ(AltScanCode('z'), 44);
  EXPECT_EQ(AltScanCode('x'), 45);
  EXPECT_EQ(AltScanCode('1'), 0);
  EXPECT_EQ(AltScanCode('\0'), 0);
}

}  // namespace
}  // namespace paxly
