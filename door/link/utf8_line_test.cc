/*
 * Checks the translation at three levels: the outgoing stream function, the key decoder alone, and
 * the whole line over a FakeLine. The first two run tables of input and expected bytes, with fresh
 * state for each case. The last also covers what persists between calls, such as a key whose bytes
 * arrive separately.
 */
#include "door/link/utf8_line.h"

#include <gtest/gtest.h>

#include "platform/fake_line.h"

namespace paxly {
namespace {

TEST(Utf8Output, HighBytesBecomeTheirGlyphsAndAClearIsFollowedByAHome) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"box corner and rule", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"small square, e acute, nbsp", "\xFE\x82\xFF", "\xE2\x96\xA0\xC3\xA9\xC2\xA0"},
      {"text, controls and colours pass", "Hi\r\n\x1b[0;1;33;44m\a", "Hi\r\n\x1b[0;1;33;44m\a"},
      {"clear screen homes", "\x1b[2Jx", "\x1b[2J\x1b[Hx"},
      {"other J finals do not", "\x1b[0J\x1b[22J", "\x1b[0J\x1b[22J"},
      {"ESC ESC [2J", "\x1b\x1b[2J", "\x1b\x1b[2J\x1b[H"},
  };
  for (const Case& c : cases) {
    // A fresh match count keeps a case from inheriting a half-matched clear. In "\x1b[22J" the
    // count reaches 3 at the first 2, and the second 2 resets it, so no home follows.
    int match = 0;
    EXPECT_EQ(Cp437ToUtf8Stream(c.in, match), c.out) << c.name;
  }
  int match = 0;  // a clear split between two sends still homes
  // The first call leaves `match` at 2, after ESC and "[", and the second completes the sequence.
  std::string sent = Cp437ToUtf8Stream("ab\x1b[", match);
  sent += Cp437ToUtf8Stream("2J", match);
  EXPECT_EQ(sent, "ab\x1b[2J\x1b[H");
}

TEST(Utf8Input, KeysBecomeCodePage437OrAreDropped) {
  struct Case {
    const char* name;
    std::string in;
    std::string keys;
  };
  const Case cases[] = {
      {"ASCII", "abc\r\x1b[A", "abc\r\x1b[A"},
      {"two-byte e acute and pound", "\xC3\xA9\xC2\xA3", "\x82\x9C"},
      {"three-byte box corner", "\xE2\x95\x94", "\xC9"},
      {"no such glyph (euro, emoji)", "\xE2\x82\xAC\xF0\x9F\x98\x80x", "x"},
      {"smiley of the control range stays out", "\xE2\x98\xBA", ""},
      {"overlong slash", "\xC0\xAF", ""},
      {"a cut sequence then ASCII", "\xC3q", "q"},
      {"stray continuation and raw 437 bytes", "\x80\xC9", ""},
  };
  for (const Case& c : cases) {
    Utf8KeyDecoder decoder;
    std::string keys;
    for (char b : c.in) {
      int key = decoder.Feed(static_cast<std::uint8_t>(b));
      // A negative result means no key from this byte, whether the sequence is still open or was
      // dropped.
      if (key >= 0) keys += static_cast<char>(key);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(Utf8Line, TranslatesBothWaysAroundTheLineUnderneath) {
  auto inner = std::make_unique<FakeLine>();
  // Taken before the move, since `inner` is empty afterwards; valid as long as `line` lives.
  FakeLine& raw = *inner;
  Utf8Line line(std::move(inner));
  line.Send("\x1b[2J\xC9");
  EXPECT_EQ(raw.Sent(), "\x1b[2J\x1b[H\xE2\x95\x94");
  EXPECT_EQ(raw.SendCalls(), 1);
  raw.Type("\xC3\xA9z");
  // Three raw bytes make two keys, so the count is of decoded keys.
  EXPECT_EQ(line.BufferedCount(), 2u);
  EXPECT_EQ(line.ReadByte(), 0x82);
  EXPECT_EQ(line.WaitForByte(std::chrono::milliseconds(10)), 'z');
  EXPECT_EQ(line.ReadByte(), 255);  // empty, as the ring says
  raw.Type("\xE2\x95");             // half a key: nothing yet
  EXPECT_EQ(line.BufferedCount(), 0u);
  raw.Type("\x94");
  EXPECT_EQ(line.ReadByte(), 0xC9);
}

}  // namespace
}  // namespace paxly
