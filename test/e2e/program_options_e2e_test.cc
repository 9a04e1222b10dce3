// Every program answers --help and --version on standard output with status 0 and refuses an
// unknown option with its usage on standard error and status 2, before it does anything
// else: run in an empty directory, it leaves that directory empty (no configuration file
// created, no CONSOLE.<node> written, no dialogue started).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "test/e2e/harness.h"
#include "upgrade/run_program.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

enum class Answer { kUsageOut, kVersionOut, kUsageErr };

struct Case {
  const char* name;
  const char* program;  // path of the built program
  std::vector<std::string> arguments;
  int status;
  Answer answer;
};

std::string Leaf(const char* path) { return fs::path(path).filename().string(); }

class ProgramOptionsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("paxly-options-" + std::string(GetParam().name) + "-" + std::to_string(getpid()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_P(ProgramOptionsTest, AnswersBeforeTouchingAnything) {
  const Case& c = GetParam();
  // Standard input is a pipe and standard error a pipe, as under a board: where the door
  // would write console messages to CONSOLE.<node>.
  const upgrade_testing::ProgramRun run =
      upgrade_testing::RunProgram(c.program, c.arguments, directory_, "Y\n");
  EXPECT_EQ(run.exit_code, c.status) << run.err;
  const std::string name = Leaf(c.program);
  switch (c.answer) {
    case Answer::kUsageOut: {
      EXPECT_EQ(run.out.rfind("usage: " + name, 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
      // Read on an 80-column terminal: no line wraps.
      std::istringstream lines(run.out);
      for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
      break;
    }
    case Answer::kVersionOut:
      EXPECT_EQ(run.out, name + " " + kPaxlyVersion + "\n");
      EXPECT_EQ(run.err, "");
      break;
    case Answer::kUsageErr:
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("usage: " + name), std::string::npos) << run.err;
      break;
  }
  EXPECT_TRUE(fs::is_empty(directory_)) << fs::directory_iterator(directory_)->path();
}

#define PROGRAM_CASES(label, path, bad)                                      \
  Case{label "Help", path, {"--help"}, 0, Answer::kUsageOut},                \
      Case{label "ShortHelp", path, {"-h"}, 0, Answer::kUsageOut},           \
      Case{label "Version", path, {"--version"}, 0, Answer::kVersionOut},    \
      Case{label "Unknown", path, {bad}, 2, Answer::kUsageErr}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramOptionsTest,
    ::testing::Values(
        PROGRAM_CASES("Paxly", PAXLY_PATH, "--frobnicate"),
        PROGRAM_CASES("Paxsetup", PAXSETUP_PATH, "-x"),
        PROGRAM_CASES("Paxupgrd", PAXUPGRD_PATH, "--yes"),
        PROGRAM_CASES("Paxdsz", PAXDSZ_PATH, "--frobnicate"),
        PROGRAM_CASES("MakeDemoStore", MAKE_DEMO_STORE_PATH, "-r"),
        PROGRAM_CASES("ScreenSnapshot", SCREEN_SNAPSHOT_PATH, "-x"),
        PROGRAM_CASES("Paxcat", PAXCAT_PATH, "--frobnicate"),
        // The door's configuration file may be any path that does not start with '-'.
        Case{"PaxlyUnknownAsFile", PAXLY_PATH, {"-door.cfg", "/L"}, 2, Answer::kUsageErr},
        // Not a Wildcat home called "--help" or "-3".
        Case{"PaxsetupUnknownHome", PAXSETUP_PATH, {"-3"}, 2, Answer::kUsageErr},
        Case{"MakeDemoStoreUnknownBeforeDir", MAKE_DEMO_STORE_PATH, {"-x", "store"}, 2,
             Answer::kUsageErr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A path that does not start with '-' is still the door's configuration file: the door
// starts and gives its own message for a file that is not there (status 0, as every refused
// start), not the usage.
TEST(ProgramOptionsDoorTest, ConfigurationFileIsStillAnyOtherPath) {
  const fs::path directory = fs::temp_directory_path() / ("paxly-options-door-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const upgrade_testing::ProgramRun run = upgrade_testing::RunProgram(
      PAXLY_PATH, {"no such.cfg", "/L"}, directory, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.find("usage:"), std::string::npos);
  EXPECT_EQ(run.err.find("usage:"), std::string::npos);
  EXPECT_NE(run.err.find("no such.cfg"), std::string::npos) << run.err;
  fs::remove_all(directory);
}

// Started by hand on a terminal with nothing to go on, the door says on that terminal how it
// is started, besides its own message, and ends as a refused start does. (Its message goes
// where a headless door's go when standard error may be a caller's: to CONSOLE.1.)
TEST(ProgramOptionsDoorTest, NoArgumentsOnATerminalShowTheUsageBesidesTheDoorsMessage) {
  e2e::DoorProcess door;
  ASSERT_TRUE(door.Start(e2e::ConsoleOnly(PAXLY_PATH)));
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_TRUE(door.Sysop().Contains("usage: paxly DOOR_CONFIG_FILE")) << door.Report();
  EXPECT_NE(door.ReadFile("CONSOLE.1").value_or("").find("Config file name not specified"),
            std::string::npos);
}

}  // namespace
}  // namespace paxly
