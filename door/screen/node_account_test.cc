/*
 * Checks the node-file helpers on made-up lines, with no file read. DoorSysLines writes each
 * line's number into its text, so the content shows which line was picked; tests overwrite the
 * lines they care about at the 1-based number less one. Expiry dates are judged against a fixed
 * today, so the results do not depend on the day of the run.
 */
#include "door/screen/node_account.h"

#include <gtest/gtest.h>

#include "door/screen/date_time.h"

namespace paxly {
namespace {

std::vector<std::string> DoorSysLines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST(NodeAccountTest, NodeDirectory) {
  EXPECT_EQ(NodeDirectoryText("C:\\WC\\", "12"), "C:\\WC\\wcwork\\node12\\");
  EXPECT_EQ(NodeDirectoryText("C:\\WC\\", "3"), "C:\\WC\\wcwork\\node3\\");
  EXPECT_EQ(NodeDirectoryText("C:\\WC", "3"), "C:\\WC\\wcwork\\node3\\");
  // No backslash after the colon, so the path stays relative to the drive's current directory.
  EXPECT_EQ(NodeDirectoryText("D:", "1"), "D:wcwork\\node1\\");
}

TEST(NodeAccountTest, NodeDoorSysLines) {
  struct Case { const char* mode; GraphicsMode want; };
  const Case cases[] = {
      {"GR", GraphicsMode::kAnsi}, {"gr", GraphicsMode::kAnsi}, {"rip", GraphicsMode::kRip},
      {"RIP ", GraphicsMode::kRip}, {"NG", GraphicsMode::kUnchanged}, {"", GraphicsMode::kUnchanged},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = DoorSysLines(32);
    lines[19] = c.mode;
    EXPECT_EQ(ParseNodeDoorSys(lines).graphics, c.want) << c.mode;
  }
  std::vector<std::string> lines = DoorSysLines(40);
  lines[24] = "12/31/99";
  lines[31] = "05/17/70";
  NodeDoorSys info = ParseNodeDoorSys(lines);
  EXPECT_EQ(info.expiry_date, "12/31/99");
  EXPECT_EQ(info.birth_date, "05/17/70");
}

TEST(NodeAccountTest, ShortDoorSysReadsMissingLinesAsEmpty) {
  NodeDoorSys info = ParseNodeDoorSys(DoorSysLines(24));
  EXPECT_EQ(info.graphics, GraphicsMode::kUnchanged);
  EXPECT_EQ(info.expiry_date, "");
  EXPECT_EQ(info.birth_date, "");
  EXPECT_EQ(ParseNodeDoorSys({}).graphics, GraphicsMode::kUnchanged);
}

TEST(NodeAccountTest, NodeLinesAreExactlyNineteen) {
  auto twenty = TakeNodeLines(DoorSysLines(20));
  EXPECT_EQ(twenty[18], "line 19");
  std::string text = JoinNodeLines(twenty);
  EXPECT_EQ(text.find("line 20"), std::string::npos);
  EXPECT_EQ(text.substr(0, 8), "line 1\r\n");
  EXPECT_EQ(text.substr(text.size() - 9), "line 19\r\n");
  auto five = TakeNodeLines(DoorSysLines(5));
  EXPECT_EQ(five[4], "line 5");
  EXPECT_EQ(five[5], "");
  // Five lines of 6 characters plus CR LF make 40, and the 14 empty ones add 28.
  EXPECT_EQ(JoinNodeLines(five).size(), 5 * 8 + 14 * 2u);
}

TEST(NodeAccountTest, SaneExpiryDate) {
  // The arguments are day, month, year: this is 12/22/26, the fallback seen throughout the table.
  const uint16_t today = DayNumber(22, 12, 2026);
  struct Case { std::string in, want; };
  const Case cases[] = {
      {"03/15/27", "03/15/27"},
      {"01/05/26", "01/05/26"},   // an earlier month of this year passes: only the year counts
      {"11/30/99", "11/30/99"},
      {"12/31/25", "12/22/26"},   // an earlier year
      {"12/00/27", "12/22/26"},   // day 00
      {"13/01/27", "12/22/26"},
      {"00/01/27", "12/22/26"},
      {"01/32/27", "12/22/26"},
      {FormatDate("mm/dd/yy", kNoDate), "12/22/26"},  // no expiry: blanks
      {"ab/cd/ef", "12/22/26"},
      {"", "12/22/26"},
  };
  for (const Case& c : cases) EXPECT_EQ(SaneExpiryDate(c.in, today), c.want) << c.in;
}

}  // namespace
}  // namespace paxly
