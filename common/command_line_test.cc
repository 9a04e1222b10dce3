/*
 * Runs the option screening for an invented program, "prog", and compares the returned status and
 * the text on both streams with what is expected. A table of word lists feeds one parameterised
 * body, and a separate test covers the argv form with its end index. The expected texts are put
 * together from the same usage and version constants that the code under test prints.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/version.h"

namespace paxly {
namespace {

constexpr ProgramUsage kUsage{"prog", "usage: prog FILE\n"};

// The name becomes part of the test's name through the lambda behind the table, so it must be
// unique and hold only letters, digits or underscores.
struct Case {
  const char* name;
  std::vector<std::string> words;
  std::optional<int> status;
  std::string out;
  std::string err;
};

class StandardOptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(StandardOptionsTest, AnswersOrGoesOn) {
  const Case& c = GetParam();
  // Fresh streams for each case, so an expected "" shows that nothing was written to that stream.
  std::ostringstream out, err;
  EXPECT_EQ(AnswerStandardOptions(c.words, kUsage, out, err), c.status);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_EQ(err.str(), c.err);
}

const std::string kVersion = std::string("prog ") + kPaxlyVersion + "\n";
const std::string kRefusal = "prog: unknown option ";

INSTANTIATE_TEST_SUITE_P(
    Words, StandardOptionsTest,
    ::testing::Values(
        Case{"None", {}, std::nullopt, "", ""},
        Case{"FileAndDosSwitch", {"door.cfg", "/L"}, std::nullopt, "", ""},
        Case{"DosPath", {"C:\\WC\\"}, std::nullopt, "", ""},
        Case{"Help", {"--help"}, 0, "usage: prog FILE\n", ""},
        Case{"ShortHelp", {"-h"}, 0, "usage: prog FILE\n", ""},
        Case{"Version", {"--version"}, 0, kVersion, ""},
        // Help is answered even behind a file name or a bad option: it touches nothing.
        Case{"HelpAfterFile", {"door.cfg", "--help"}, 0, "usage: prog FILE\n", ""},
        Case{"VersionAfterUnknown", {"-x", "--version"}, 0, kVersion, ""},
        Case{"Unknown", {"--frobnicate"}, 2, "", kRefusal + "--frobnicate\nusage: prog FILE\n"},
        Case{"UnknownShort", {"-v"}, 2, "", kRefusal + "-v\nusage: prog FILE\n"},
        Case{"LoneDash", {"-"}, 2, "", kRefusal + "-\nusage: prog FILE\n"},
        Case{"UnknownAfterFile", {"door.cfg", "-q"}, 2, "", kRefusal + "-q\nusage: prog FILE\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(StandardOptionsArgvTest, LooksOnlyBeforeEnd) {
  char prog[] = "prog", cfg[] = "door.cfg", irq[] = "-1";
  // The closing nullptr mirrors a real main's argv and is not counted in the 3 passed as argc.
  char* argv[] = {prog, cfg, irq, nullptr};
  std::ostringstream out, err;
  // The word after the file is the program's own (a negative number has its own message).
  EXPECT_EQ(AnswerStandardOptions(3, argv, kUsage, out, err, 2), std::nullopt);
  // Without an end, argv[2] is screened as well, and "-1" is refused.
  EXPECT_EQ(AnswerStandardOptions(3, argv, kUsage, out, err), 2);
}

}  // namespace
}  // namespace paxly
