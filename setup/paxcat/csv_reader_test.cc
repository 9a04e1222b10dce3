/*
 * Feeds CSV text to the reader from memory and compares the rows, their starting lines and the
 * faults with what is expected. Most tests run the same text through both ways of splitting rows,
 * and many also cut it into small reads, since neither may change the result. Over supplies the
 * bytes; ReadAll lets a CsvError through to the test, while Read catches it and keeps it beside
 * the rows that came before.
 */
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
  // The position is shared because std::function may copy the lambda, and all copies must go on
  // from the same byte. The text is captured by value, so the source does not depend on the
  // caller's string.
  auto at = std::make_shared<std::size_t>(0);
  return [text, piece, at](char* buffer, std::size_t size) {
    // Once the text is used up the smallest of the three is 0, which the reader takes as the end
    // of the input.
    const std::size_t n = std::min({size, piece, text.size() - *at});
    std::memcpy(buffer, text.data() + *at, n);
    *at += n;
    return n;
  };
}

// Owns its strings: the views in a CsvRow are good only until the next call of Next, but these
// rows are compared after the whole sheet is read.
struct Row {
  std::int64_t line;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << "line " << row.line << ":";
    for (const auto& field : row.fields) *out << " [" << field << "]";
  }
};

std::vector<Row> ReadAll(const std::string& text, std::size_t piece = 1 << 20,
                         CsvSplit split = CsvSplit::kPlainLinesHere) {
  CsvReader reader(Over(text, piece), split);
  std::vector<Row> rows;
  CsvRow row;
  while (reader.Next(row)) {
    rows.push_back({row.line, std::vector<std::string>(row.fields.begin(), row.fields.end())});
  }
  return rows;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Row> rows;
};

class CsvReaderRows : public ::testing::TestWithParam<Case> {};

TEST_P(CsvReaderRows, FieldsAndTheLineEachRowStartsOn) {
  for (const CsvSplit split : {CsvSplit::kPlainLinesHere, CsvSplit::kAllByLibrary}) {
    // One byte at a time parts every CR from its LF and spreads the byte-order mark over three
    // reads; three at a time moves the cuts to other places.
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(GetParam().rows, ReadAll(GetParam().text, piece, split))
          << "read " << piece << " at a time, split " << static_cast<int>(split);
    }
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
        Case{"EmptyFields", ",,\n", {{1, {"", "", ""}}}},
        Case{"QuotedEmptyAndQuotesOnlyFields", "\"\",\"\"\"\",x,\n",
             {{1, {"", "\"", "x", ""}}}},
        Case{"RowThenRowWithABreakInsideQuotesThenPlainRows",
             "a,b\n\"c\nd\",e\nf,\"g\"\r\nh\n",
             {{1, {"a", "b"}}, {2, {"c\nd", "e"}}, {4, {"f", "g"}}, {5, {"h"}}}},
        Case{"ALineLongerThanTheReadBuffer",
             [] {
               // 40 fields of 2000 bytes and 39 commas make 80039 bytes, more than the 65536 of
               // the read buffer, while each field stays below the limit of 4096. The line
               // therefore reaches libcsv in pieces even when the split is done here.
               std::string line = std::string(2000, 'y');
               for (int f = 1; f < 40; ++f) line += "," + std::string(2000, 'y');
               return line + "\nz\n";
             }(),
             {{1, std::vector<std::string>(40, std::string(2000, 'y'))}, {2, {"z"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReaderFaults, QuotesOutOfPlaceUnclosedOrHugeFieldsStopTheSheetAtTheirLine) {
  const auto line_of_error = [](const std::string& text) -> std::int64_t {
    // -1 means no split has run yet, and a sheet read without a fault gives 0. The second pass
    // must stop at the same line as the first.
    std::int64_t line = -1;
    for (const CsvSplit split : {CsvSplit::kPlainLinesHere, CsvSplit::kAllByLibrary}) {
      std::int64_t seen = 0;
      try {
        ReadAll(text, 1 << 20, split);
      } catch (const CsvError& error) {
        seen = error.line();
      }
      if (line >= 0) {
        EXPECT_EQ(line, seen) << "the two splits differ";
      }
      line = seen;
    }
    return line;
  };
  EXPECT_EQ(2, line_of_error("a,b\nsay \"hi\",c\n"));
  EXPECT_EQ(2, line_of_error("a\n\"x\"y,z\n"));
  EXPECT_EQ(3, line_of_error("a\n\"never\nclosed"));
  // 6144 bytes are past the 5120 up to which libcsv's buffer may grow; the next check shows that a
  // field of exactly 4096 is still taken.
  EXPECT_EQ(1, line_of_error(std::string(kMaxCsvFieldBytes + 2048, 'x') + "\n"));
  EXPECT_EQ(0, line_of_error(std::string(kMaxCsvFieldBytes, 'x') + "\n"));
  EXPECT_EQ(1, line_of_error("\"a\"b,c\n"));     // text behind a closing quote
  EXPECT_EQ(1, line_of_error("\"a\" ,c\n"));     // a blank behind it too
  EXPECT_EQ(2, line_of_error("a\nb,c\"\n"));      // a quote inside an unquoted field
}

// Everything the reader gives, or the fault it stops at, for comparing the two splits.
struct Outcome {
  std::vector<Row> rows;
  // Kept apart from the rows because field_count also covers the fields that were not kept.
  std::vector<std::size_t> counts;
  std::int64_t fault_line = 0;
  std::string fault;
  bool operator==(const Outcome&) const = default;
};

// Rows read before a fault stay in the outcome, so the two splits must agree on them as well as on
// the fault.
Outcome Read(const std::string& text, std::size_t piece, CsvSplit split) {
  Outcome outcome;
  CsvReader reader(Over(text, piece), split);
  CsvRow row;
  try {
    while (reader.Next(row)) {
      outcome.rows.push_back(
          {row.line, std::vector<std::string>(row.fields.begin(), row.fields.end())});
      outcome.counts.push_back(row.field_count);
    }
  } catch (const CsvError& error) {
    outcome.fault_line = error.line();
    outcome.fault = error.what();
  }
  return outcome;
}

// Rows split here are the rows libcsv gives for the same bytes, faults included, however the
// bytes arrive: random sheets made of the characters that matter to the split.
TEST(CsvReaderSplits, PlainLinesSplitHereReadAsLibcsvReadsThem) {
  // The seed is fixed, so every run builds the same 1500 sheets and a failing sheet number can be
  // found again.
  std::uint32_t seed = 2027;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so the lowest eight are dropped
    // before the remainder is taken.
    return (seed >> 8) % below;
  };
  const std::string pieces[] = {"a", "bc", " ", ",", ",", "\"", "\"\"", "\r", "\n", "\r\n",
                                "\xC3\xA9", std::string(60, 'x')};
  int differing = 0;
  for (int sheet = 0; sheet < 1500; ++sheet) {
    std::string text;
    const std::uint32_t rows = 1 + next(8);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t fields = 1 + next(6);
      for (std::uint32_t f = 0; f < fields; ++f) {
        if (f > 0) text += ',';
        // Mostly well-formed fields, quoted or not, with now and then a stray piece.
        const bool quoted = next(3) == 0;
        if (quoted) text += '"';
        const std::uint32_t length = next(4);
        for (std::uint32_t k = 0; k < length; ++k) {
          std::string piece = pieces[next(std::size(pieces))];
          // Outside quotes, a piece that would end the field or be a fault becomes "a" seven times
          // in eight; otherwise nearly every sheet would stop at an early fault and compare
          // little.
          if (!quoted && next(8) != 0 && (piece == "\"" || piece == "\"\"" || piece == "," ||
                                          piece.find_first_of("\r\n") != std::string::npos)) {
            piece = "a";
          }
          if (quoted && piece == "\"" && next(8) != 0) piece = "\"\"";
          text += piece;
        }
        // One quoted field in ten is left without its closing quote, so it runs on into the
        // following text.
        if (quoted && next(10) != 0) text += '"';
      }
      text += next(2) == 0 ? "\r\n" : "\n";
    }
    const Outcome library = Read(text, 1 << 20, CsvSplit::kAllByLibrary);
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2},
                                    std::size_t{7}}) {
      // Every difference is counted but only the first five are printed; the check after the loops
      // reports the total.
      if (Read(text, piece, CsvSplit::kPlainLinesHere) != library && ++differing <= 5) {
        ADD_FAILURE() << "sheet " << sheet << " read " << piece << " at a time: "
                      << ::testing::PrintToString(text);
      }
    }
  }
  EXPECT_EQ(0, differing);
}

TEST(CsvReaderLimits, FieldsBeyondTheWidestSheetAreCountedNotKept) {
  // 999 commas separate 1000 empty fields, of which the first 128 are kept.
  CsvReader reader(Over(std::string(999, ',') + "\n", 1 << 20));
  CsvRow row;
  ASSERT_TRUE(reader.Next(row));
  EXPECT_EQ(1000u, row.field_count);
  EXPECT_EQ(kMaxCsvFieldsKept, row.fields.size());
}

}  // namespace
}  // namespace paxly::setup
