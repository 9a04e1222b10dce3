/*
 * Round trips and refusals for the two converters between stored texts and UTF-8 cells, the
 * refusals matched word for word against the fault text.
 */
#include "setup/paxcat/cell_text.h"

#include <gtest/gtest.h>

namespace paxly::setup {
namespace {

TEST(CellText, EveryCharacterATextCanHoldGoesOutAndComesBackTheSame) {
  std::string all;
  for (int code = 32; code < 256; ++code) {
    // 223 codes remain, 32 to 126 and 128 to 255, and each needs a character of its own for the
    // way back to give the same bytes.
    if (code != 127) all += static_cast<char>(code);
  }
  const std::string cell = Cp437ToUtf8(all);
  EXPECT_NE(std::string::npos, cell.find("é"));   // 0x82
  EXPECT_NE(std::string::npos, cell.find("░"));   // 0xB0
  std::string converted;
  std::string fault;
  // A refusal puts the fault in place of the text, so the failure shows the reason.
  EXPECT_EQ(all, Utf8ToCp437(cell, converted, fault).value_or("refused: " + fault));
}

TEST(CellText, RefusalsSayWhy) {
  const struct {
    std::string cell;
    std::string fault;
  } cases[] = {
      {"tick \xE2\x9C\x93", "has \"\xE2\x9C\x93\" (U+2713), which code page 437 cannot hold"},
      {"\xE2\x82\xAC 5", "has \"\xE2\x82\xAC\" (U+20AC), which code page 437 cannot hold"},
      {"smile \xE2\x98\xBA", "has \"\xE2\x98\xBA\" (U+263A), which no editor stores in a text"},
      {"tab\there", "has a control character (U+0009)"},
      {"two\nlines", "has a line break; a cell holds one line"},
      {"caf\xE9", "is not UTF-8 text"},           // Latin-1, not UTF-8
      {"\xC0\xA0", "is not UTF-8 text"},          // an overlong blank
      {"\xED\xA0\x80", "is not UTF-8 text"},      // a lone surrogate
  };
  for (const auto& c : cases) {
    std::string converted;
    std::string fault;
    EXPECT_FALSE(Utf8ToCp437(c.cell, converted, fault)) << c.cell;
    EXPECT_EQ(c.fault, fault) << c.cell;
  }
}

}  // namespace
}  // namespace paxly::setup
