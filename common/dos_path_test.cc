/*
 * Checks the DOS path functions against a small directory tree on the real disk, with a table in
 * place of the process environment. The fixture has its own TempDir and builds the tree before
 * each test body runs. The tests map DOS text to a path, turn a directory back into its DOS form
 * and look up single names; where a name exists, the expected value has the disk's spelling.
 */
#include "common/dos_path.h"

#include <gtest/gtest.h>

#include <map>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using testing::TempDir;

// The lookup holds its own copy of the map, so it may outlive the argument. A name not in the
// table reads as an unset variable.
EnvironmentLookup Table(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mixed-case names on disk let a test tell the disk's spelling from that of the DOS text. An
    // empty file will do, as the tests compare names and not contents.
    std::filesystem::create_directories(dir.path() / "bbs" / "wc" / "Nodes");
    testing::WriteBytes(dir.path() / "bbs" / "wc" / "SecLevel.Dat", {});
  }
  std::string Map(std::string_view dos, const std::filesystem::path& cwd = ".") {
    return MapDosPath(dos, Table({{"PAXLY_DRIVE_C", (dir.path() / "bbs").string()}}), cwd)
        .string();
  }
  TempDir dir;
};

TEST_F(DosPathTest, DriveLetterAndCaseInsensitiveExistingNames) {
  const std::string bbs = (dir.path() / "bbs").string();
  EXPECT_EQ(bbs + "/wc/", Map("C:\\WC\\"));
  EXPECT_EQ(bbs + "/wc/", Map("c:/Wc/"));
  // The ".." stays in the result, yet the name behind it is still matched in wc.
  EXPECT_EQ(bbs + "/wc/Nodes/../SecLevel.Dat", Map("C:\\WC\\NODES\\..\\seclevel.dat"));
  EXPECT_EQ(bbs + "/wc/SecLevel.Dat", Map("C:\\WC\\SECLEVEL.DAT"));
  EXPECT_EQ(bbs + "/wc/Nodes/NEW.TXT", Map("C:\\wc\\nodes\\NEW.TXT"));
  EXPECT_EQ(bbs + "/wc/x", Map("C:wc\\x"));
}

TEST_F(DosPathTest, NewNamesKeepTheirCaseBelowAMissingDirectory) {
  const std::string bbs = (dir.path() / "bbs").string();
  // bbs does hold a wc, but the text names a WC inside the missing NewDir, so that one keeps its
  // capitals.
  EXPECT_EQ(bbs + "/NewDir/WC/File.Txt", Map("C:\\NewDir\\WC\\File.Txt"));
}

TEST_F(DosPathTest, DriveWithoutVariableIsTheRootAndRelativePathsUseTheWorkingDirectory) {
  // This looks at the root of the machine running the test: TMP becomes tmp because /tmp exists
  // there.
  EXPECT_EQ("/tmp/x", MapDosPath("D:\\TMP\\x", Table({})).string());
  EXPECT_EQ("/", MapDosPath("E:\\", Table({})).string());
  EXPECT_EQ((dir.path() / "bbs" / "wc" / "Nodes").string(), Map("BBS\\WC\\nodes", dir.path()));
  EXPECT_EQ("/srv/x", MapDosPath("\\srv\\x", Table({})).string());
}

TEST_F(DosPathTest, TheDosFormOfADirectoryOnAMappedDrive) {
  const std::string bbs = (dir.path() / "bbs").string();
  const auto env = Table({{"PAXLY_DRIVE_C", bbs}, {"PAXLY_DRIVE_D", bbs + "/"}});
  struct Case {
    std::filesystem::path directory;
    char drive;
    std::optional<std::string> expected;
  };
  // Unlike the mapping to Linux, this direction folds "..", and a drive asked for as 'c' comes out
  // as "C:".
  const Case cases[] = {
      {dir.path() / "bbs" / "wc" / "Nodes", 'C', "C:\\wc\\Nodes"},
      {dir.path() / "bbs" / "wc" / "Nodes" / "..", 'c', "C:\\wc"},
      {dir.path() / "bbs", 'C', "C:\\"},
      {dir.path() / "bbs" / "wc", 'D', "D:\\wc"},  // a root written with a trailing "/"
      {dir.path() / "elsewhere", 'C', std::nullopt},
      {dir.path() / "bbs" / "wc", 'E', std::nullopt},  // E: is not mapped: nothing known
      {dir.path() / "bbs" / "wc", '1', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, DosFormOf(c.directory, c.drive, env)) << c.directory << " " << c.drive;
  }
}

TEST_F(DosPathTest, FindExistingDosPathOnlyWhenEveryNameIsThere) {
  const auto env = Table({{"PAXLY_DRIVE_C", (dir.path() / "bbs").string()}});
  const std::string bbs = (dir.path() / "bbs").string();
  EXPECT_EQ(bbs + "/wc/SecLevel.Dat", FindExistingDosPath("C:\\WC\\SECLEVEL.DAT", env));
  EXPECT_EQ(bbs + "/wc/", FindExistingDosPath("c:/wc/", env));
  EXPECT_EQ(bbs + "/wc/Nodes/../SecLevel.Dat",
            FindExistingDosPath("C:\\WC\\NODES\\..\\seclevel.dat", env));
  EXPECT_EQ(std::nullopt, FindExistingDosPath("C:\\WC\\MAIN.HLP", env));
  EXPECT_EQ(std::nullopt, FindExistingDosPath("C:\\NONE\\SECLEVEL.DAT", env));
}

TEST_F(DosPathTest, FindInDirectoryPrefersExactThenIgnoresCase) {
  const auto wc = dir.path() / "bbs" / "wc";
  EXPECT_EQ(wc / "SecLevel.Dat", FindInDirectory(wc, "SECLEVEL.DAT"));
  EXPECT_EQ(wc / "ITEMS_A.DAT", FindInDirectory(wc, "ITEMS_A.DAT"));
  // From here two names differ in case alone, which needs a file system that tells cases apart.
  // The exact name must now win over the SecLevel.Dat found above.
  testing::WriteBytes(wc / "SECLEVEL.DAT", {});
  EXPECT_EQ(wc / "SECLEVEL.DAT", FindInDirectory(wc, "SECLEVEL.DAT"));
}

TEST(NamesEqualIgnoringCaseTest, AsciiOnly) {
  EXPECT_TRUE(NamesEqualIgnoringCase("Items_a.Dat", "ITEMS_A.DAT"));
  // One name is a prefix of the other, so comparing just the shorter length would wrongly match.
  EXPECT_FALSE(NamesEqualIgnoringCase("ITEMS_A.DAT", "ITEMS_A.DA"));
  EXPECT_FALSE(NamesEqualIgnoringCase("\x80", "\x87"));  // code page 437 letters stay exact
}

}  // namespace
}  // namespace paxly
