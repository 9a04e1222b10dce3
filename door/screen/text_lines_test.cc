#include "door/screen/text_lines.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLinesTest, LineEndsAndEndOfText) {
  struct Case { std::string text; Lines want; };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\r\nc", {"a", "b", "c"}},      // a mix, no final line end
      {"\r\n\r\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},                // a lone CR stays in the line
      {"a\r", {"a\r"}},
      {"art\r\n\x1ASAUCE00 block", {"art"}},  // nothing behind Ctrl-Z
      {std::string("\x00\xFF\x1B[1m\n", 7), {std::string("\x00\xFF\x1B[1m", 6)}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileLines(c.text), c.want) << c.text;
}

TEST(TextLinesTest, LongLinesAreCutAndTheirRestSkipped) {
  std::string text = std::string(300, 'x') + "\r\nnext";
  Lines lines = TextFileLines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "next");
  // A CR falling just past the cut does not leak into the next line.
  lines = TextFileLines(std::string(255, 'y') + "\r\nz");
  EXPECT_EQ(lines, (Lines{std::string(255, 'y'), "z"}));
}

}  // namespace
}  // namespace paxly
