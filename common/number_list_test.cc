#include "common/number_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>

#include "common/record_test_support.h"
#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using Lines = std::vector<std::string>;

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LineCase {
  std::string text;
  Lines lines;
};

const LineCase kLineCases[] = {
    {"", {}},
    {"AB12\r\nCD34\r\n", {"AB12", "CD34"}},
    {"AB12\nCD34\n", {"AB12", "CD34"}},
    {"AB12\r\nCD34\nEF56\r\n", {"AB12", "CD34", "EF56"}},
    {"AB12\r\nCD34", {"AB12", "CD34"}},          // the last line needs no line end
    {"AB12\r\nCD34\r", {"AB12", "CD34"}},        // nor a complete one
    {"AB12\r\n\r\n", {"AB12", ""}},              // a trailing empty line counts
    {"AB12\n\nCD34\n", {"AB12", "", "CD34"}},
    {"\r\n", {""}},
    {" AB12 \r\n", {" AB12 "}},                  // blanks belong to the line
    {"AB\r12\n", {"AB\r12"}},                    // a CR inside a line is a character
    {"ABCDEFGHIJ\r\r\nK", {"ABCDEFGHIJ\r", "K"}},
};

TEST(NumberListTest, LinesEndInCrLfLfOrAMix) {
  testing::TempDir dir;
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(c.lines, SplitListLines(c.text)) << ::testing::PrintToString(c.text);
    WriteText(dir / "TABS10.LST", c.text);
    EXPECT_EQ(static_cast<std::int32_t>(c.lines.size()), CountNumbers(dir / "TABS10.LST"))
        << ::testing::PrintToString(c.text);
  }
}

// Lines longer than the reader's buffer come in pieces; joined, they are the same lines,
// and a CR at a buffer's end is still taken as the line end it begins.
TEST(NumberListTest, LinesComeOutTheSameWhateverTheChunkSize) {
  for (std::size_t chunk = 2; chunk <= 14; ++chunk) {
    for (const LineCase& c : kLineCases) {
      ListLineReader reader(TextSource(c.text), chunk);
      Lines lines;
      ListPiece piece;
      bool open = false;
      while (reader.Next(piece)) {
        EXPECT_EQ(open, piece.continued) << chunk << ::testing::PrintToString(c.text);
        if (!piece.continued) lines.emplace_back();
        lines.back() += piece.text;
        open = !piece.complete;
      }
      EXPECT_FALSE(open);
      EXPECT_EQ(c.lines, lines) << "chunk " << chunk << " " << ::testing::PrintToString(c.text);
    }
  }
}

TEST(NumberListTest, MissingListCountsZero) {
  testing::TempDir dir;
  EXPECT_EQ(0, CountNumbers(dir / "PRIVATE2.LST"));
}

TEST(NumberListTest, CodesMatchUpperCasedWholeLinesOnly) {
  EXPECT_TRUE(ListLineHolds("ab12cd", "AB12CD"));
  EXPECT_TRUE(ListLineHolds("AB12CD", "AB12CD"));
  EXPECT_FALSE(ListLineHolds(" AB12CD", "AB12CD"));
  EXPECT_FALSE(ListLineHolds("AB12CD ", "AB12CD"));
  EXPECT_FALSE(ListLineHolds("AB12C", "AB12CD"));
  EXPECT_FALSE(ListLineHolds("", "AB12CD"));
}

TEST(NumberListTest, RemovingACodeDropsEveryCopyAndCountsTheRest) {
  struct Case {
    std::string list;
    bool found;
    std::string rest;
    std::int32_t written;
  };
  const Case cases[] = {
      {"ab12cd\r\nEF34\r\n", true, "EF34\r\n", 1},
      {"EF34\nAB12CD\nGH56\n", true, "EF34\r\nGH56\r\n", 2},  // LF list comes back in CR LF
      {"AB12CD\r\nX\r\nab12cd\r\n", true, "X\r\n", 1},
      {"X\r\nAB12CD\r\n\r\n", true, "X\r\n\r\n", 2},           // the empty line stays
      {" AB12CD\r\nAB12CD \r\n", false, " AB12CD\r\nAB12CD \r\n", 2},
      {"AB12CD", true, "", 0},
      {"AB12CD\r", true, "", 0},
      // A line longer than the buffer is copied whole and never taken for the code it
      // starts or ends with.
      {"AB12CDAB12CDAB12CD\r\nab12cd\nXAB12CD\r\n", true,
       "AB12CDAB12CDAB12CD\r\nXAB12CD\r\n", 2},
  };
  for (std::size_t chunk : {std::size_t{2}, std::size_t{9}, std::size_t{13}, kListChunk}) {
    for (const Case& c : cases) {
      const ListWithoutCode result = RemoveCode(c.list, "AB12CD", chunk);
      EXPECT_EQ(c.found, result.found) << chunk << ::testing::PrintToString(c.list);
      EXPECT_EQ(c.written, result.lines_written) << chunk << ::testing::PrintToString(c.list);
      if (c.found) {
        EXPECT_EQ(c.rest, result.text) << chunk << ::testing::PrintToString(c.list);
      }
    }
  }
}

// The list without the code, built the plain way: split at every LF, a CR before it (or
// at the very end) dropped, each kept line ended by CR LF.
std::string WithoutCodeThePlainWay(const std::string& text, const std::string& code) {
  std::string rest;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != code) rest += line + "\r\n";
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return rest;
}

// Lists of every kind of line (CR LF, LF, a lone CR, empty, long, the code in either case)
// come out as the plain rule says whatever the chunk size, however the lines fall across
// the reader's buffer.
TEST(NumberListTest, RandomListsLoseExactlyTheirCodeAtEveryChunkSize) {
  std::mt19937 random(12345);
  const std::string pieces[] = {"AB12CD", "ab12cd", "EF34", "", " AB12CD", "AB12CDX",
                                std::string(40, 'Q'), "AB\r12", "X"};
  const std::string ends[] = {"\r\n", "\n", "\r\n", "\r\n"};
  for (int round = 0; round < 200; ++round) {
    std::string list;
    const int lines = static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      list += pieces[random() % std::size(pieces)];
      if (i + 1 < lines || random() % 2) list += ends[random() % std::size(ends)];
    }
    if (random() % 5 == 0) list += "\r";
    const std::string expected = WithoutCodeThePlainWay(list, "AB12CD");
    for (std::size_t chunk = 2; chunk <= 20; ++chunk) {
      EXPECT_EQ(expected, RemoveCode(list, "AB12CD", chunk).text)
          << "chunk " << chunk << " " << ::testing::PrintToString(list);
    }
  }
}

TEST(NumberListTest, TenCodesAndAnEmptyLineLeaveTenLinesAfterARedemption) {
  std::string with_empty_line;
  for (int i = 0; i < 10; ++i) with_empty_line += "CODE" + std::to_string(i) + "\r\n";
  const std::string without = with_empty_line;
  with_empty_line += "\r\n";
  EXPECT_EQ(10, RemoveCode(with_empty_line, "CODE3").lines_written);
  EXPECT_EQ(9, RemoveCode(without, "CODE3").lines_written);
}

SharedFile OpenListExclusively(const std::filesystem::path& path) {
  OpenOptions options;
  options.sharing = Sharing::kDenyWrite;
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) throw std::runtime_error(opened.reason);
  return std::move(*opened.file);
}

TEST(NumberListTest, RedeemedCodeIsRewrittenOutOfTheFile) {
  testing::TempDir dir;
  WriteText(dir / "tabs10.lst", "AAAA\nbbbb\r\nCCCC");
  std::filesystem::permissions(dir / "tabs10.lst", std::filesystem::perms(0600));
  SharedFile list = OpenListExclusively(dir / "tabs10.lst");
  WriteText(dir / "work7.$$$", "left over from a crash\r\n");
  EXPECT_EQ(std::optional<std::int32_t>(2), RemoveCodeFromList(list, "BBBB", dir / "work7.$$$"));
  list.Close();
  EXPECT_EQ("AAAA\r\nCCCC\r\n", ReadText(dir / "tabs10.lst"));
  EXPECT_EQ(std::filesystem::perms(0600), std::filesystem::status(dir / "tabs10.lst").permissions() &
                                              std::filesystem::perms::all);
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

TEST(NumberListTest, UnknownCodeLeavesTheFileAsItWas) {
  testing::TempDir dir;
  WriteText(dir / "BBS25.LST", "AAAA\nBBBB\n");
  SharedFile list = OpenListExclusively(dir / "BBS25.LST");
  EXPECT_EQ(std::nullopt, RemoveCodeFromList(list, "ZZZZ", dir / "work7.$$$"));
  list.Close();
  EXPECT_EQ("AAAA\nBBBB\n", ReadText(dir / "BBS25.LST"));
  EXPECT_FALSE(std::filesystem::exists(dir / "work7.$$$"));
}

// Two processes given the same node id must not write one temporary file between them.
TEST(NumberListTest, ATemporaryFileInUseIsRefusedAndTheListKept) {
  testing::TempDir dir;
  WriteText(dir / "BBS10.LST", "AAAA\nBBBB\n");
  WriteText(dir / "work7.$$$", "");
  SharedFile other = OpenListExclusively(dir / "work7.$$$");
  SharedFile list = OpenListExclusively(dir / "BBS10.LST");
  EXPECT_THROW(RemoveCodeFromList(list, "AAAA", dir / "work7.$$$"), FileIoError);
  list.Close();
  EXPECT_EQ("AAAA\nBBBB\n", ReadText(dir / "BBS10.LST"));
  EXPECT_TRUE(std::filesystem::exists(dir / "work7.$$$"));
}

TEST(NumberListTest, TakingACodeFromAListFile) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  const std::filesystem::path temp = dir / "work1.$$$";
  EXPECT_EQ(std::nullopt, TakeCodeFromList(dir / "TABS25.LST", "AAAA", temp, reporter, clock));
  EXPECT_FALSE(std::filesystem::exists(dir / "TABS25.LST"));  // a list is never created

  WriteText(dir / "TABS25.LST", "AAAA\nBBBB\n\n");
  EXPECT_EQ(std::optional<std::int32_t>(2), TakeCodeFromList(dir / "TABS25.LST", "AAAA", temp,
                                                             reporter, clock));
  EXPECT_EQ("BBBB\r\n\r\n", ReadText(dir / "TABS25.LST"));
  EXPECT_EQ(std::nullopt, TakeCodeFromList(dir / "TABS25.LST", "AAAA", temp, reporter, clock));
  EXPECT_TRUE(reporter.retries.empty());

  // Held by another node for longer than the door waits: the code counts as not found.
  SharedFile holder = OpenListExclusively(dir / "TABS25.LST");
  EXPECT_EQ(std::nullopt, TakeCodeFromList(dir / "TABS25.LST", "BBBB", temp, reporter, clock));
  EXPECT_EQ(50u, reporter.retries.size());
  holder.Close();
  EXPECT_EQ("BBBB\r\n\r\n", ReadText(dir / "TABS25.LST"));
}

}  // namespace
}  // namespace paxly
