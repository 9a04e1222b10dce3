#include "setup/paxcat/csv_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace paxly::setup {
namespace {

// The reader over `text`, handed over `piece` bytes at a time (a row may span reads).
CsvReader::Source Over(const std::string& text, std::size_t piece) {
  auto at = std::make_shared<std::size_t>(0);
  return [text, piece, at](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece, text.size() - *at});
    std::memcpy(buffer, text.data() + *at, n);
    *at += n;
    return n;
  };
}

struct Row {
  std::int64_t line;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << "line " << row.line << ":";
    for (const auto& field : row.fields) *out << " [" << field << "]";
  }
};

std::vector<Row> ReadAll(const std::string& text, std::size_t piece = 1 << 20) {
  CsvReader reader(Over(text, piece));
  std::vector<Row> rows;
  CsvRow row;
  while (reader.Next(row)) rows.push_back({row.line, row.fields});
  return rows;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Row> rows;
};

class CsvReaderRows : public ::testing::TestWithParam<Case> {};

TEST_P(CsvReaderRows, FieldsAndTheLineEachRowStartsOn) {
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}}) {
    EXPECT_EQ(GetParam().rows, ReadAll(GetParam().text, piece)) << "read " << piece << " at a time";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CsvReaderRows,
    ::testing::Values(
        Case{"CrLf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        Case{"LfAndNoEndOnTheLastRow", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        Case{"CrAlone", "a\rb\r\rc\r", {{1, {"a"}}, {2, {"b"}}, {4, {"c"}}}},
        Case{"QuotedCommaQuoteAndBlanks",
             "\"Silver, 30 days\",\"say \"\"hi\"\"\",\"  padded  \", bare \n",
             {{1, {"Silver, 30 days", "say \"hi\"", "  padded  ", " bare "}}}},
        Case{"LineBreakInsideQuotesCountsForTheNextRow",
             "\"two\r\nlines\",x\r\nnext\r\n",
             {{1, {"two\r\nlines", "x"}}, {3, {"next"}}}},
        Case{"ByteOrderMarkAndBlankLinesSkipped", "\xEF\xBB\xBFh\r\n\r\n\r\nr\r\n",
             {{1, {"h"}}, {4, {"r"}}}},
        Case{"EmptyFields", ",,\n", {{1, {"", "", ""}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReaderFaults, QuotesOutOfPlaceUnclosedOrHugeFieldsStopTheSheetAtTheirLine) {
  const auto line_of_error = [](const std::string& text) -> std::int64_t {
    try {
      ReadAll(text);
    } catch (const CsvError& error) {
      return error.line();
    }
    return 0;
  };
  EXPECT_EQ(2, line_of_error("a,b\nsay \"hi\",c\n"));
  EXPECT_EQ(2, line_of_error("a\n\"x\"y,z\n"));
  EXPECT_EQ(3, line_of_error("a\n\"never\nclosed"));
  EXPECT_EQ(1, line_of_error(std::string(kMaxCsvFieldBytes + 2048, 'x') + "\n"));
  EXPECT_EQ(0, line_of_error(std::string(kMaxCsvFieldBytes, 'x') + "\n"));
}

TEST(CsvReaderLimits, FieldsBeyondTheWidestSheetAreCountedNotKept) {
  CsvReader reader(Over(std::string(999, ',') + "\n", 1 << 20));
  CsvRow row;
  ASSERT_TRUE(reader.Next(row));
  EXPECT_EQ(1000u, row.field_count);
  EXPECT_EQ(kMaxCsvFieldsKept, row.fields.size());
}

}  // namespace
}  // namespace paxly::setup
