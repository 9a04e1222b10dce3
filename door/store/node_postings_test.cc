#include "door/store/node_postings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MoveToUnpostedTest : public ::testing::Test {
 protected:
  MoveToUnpostedTest() {
    fs::create_directories(home());
    files_ = {home() / "receipt.3", home() / "lastchg.3", door() / "batch3.bat"};
  }
  fs::path door() const { return dir_.path(); }
  fs::path home() const { return dir_.path() / "wc"; }
  std::optional<fs::path> Move() { return MoveToUnposted(files_, door(), "3", "20261222-100000"); }

  testing::TempDir dir_;
  PostingFiles files_;
};

// A batch nobody ran goes whole into a folder of its own, owner-only inside an owner-only
// UNPOSTED; a second one in the same second gets a folder of its own and the first is
// untouched.
TEST_F(MoveToUnpostedTest, LeftoversMoveWholeIntoANewOwnerOnlyFolder) {
  Write(files_.receipt, "first receipt");
  Write(files_.notice, "first notice");
  Write(files_.batch, "first batch");
  const std::optional<fs::path> first = Move();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, door() / "UNPOSTED" / "3-20261222-100000");
  EXPECT_EQ(Read(*first / "receipt.3"), "first receipt");
  EXPECT_EQ(Read(*first / "lastchg.3"), "first notice");
  EXPECT_EQ(Read(*first / "batch3.bat"), "first batch");
  for (const fs::path* moved : {&files_.receipt, &files_.notice, &files_.batch}) {
    EXPECT_FALSE(fs::exists(*moved)) << *moved;
  }
  for (const fs::path& folder : {door() / "UNPOSTED", *first}) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }

  Write(files_.notice, "second notice");  // a code's notice, say, with no receipt left
  const std::optional<fs::path> second = Move();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, door() / "UNPOSTED" / "3-20261222-100000-2");
  EXPECT_EQ(Read(*second / "lastchg.3"), "second notice");
  EXPECT_FALSE(fs::exists(*second / "receipt.3"));
  EXPECT_EQ(Read(*first / "lastchg.3"), "first notice");
}

// The batch file does not delete itself, so it alone is what a board that ran it leaves.
TEST_F(MoveToUnpostedTest, ABatchFileAloneIsNoLeftover) {
  EXPECT_FALSE(Move());
  Write(files_.batch, "posted already");
  EXPECT_FALSE(Move());
  EXPECT_EQ(Read(files_.batch), "posted already");
  EXPECT_FALSE(fs::exists(door() / "UNPOSTED"));
}

// Where the folder cannot be made the error names it, and every file stays where it was.
TEST_F(MoveToUnpostedTest, AFolderThatCannotBeMadeIsNamedAndNothingMoves) {
  Write(door() / "UNPOSTED", "a file in the way");
  Write(files_.receipt, "receipt");
  try {
    Move();
    ADD_FAILURE() << "no error";
  } catch (const FileIoError& error) {
    EXPECT_NE(error.file().find("UNPOSTED"), std::string::npos) << error.file();
  }
  EXPECT_EQ(Read(files_.receipt), "receipt");
}

}  // namespace
}  // namespace paxly
