#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using std::filesystem::perms;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::size_t EntryCount(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsMode) {
  TempDir dir;
  const auto path = dir / "ITEMS_A.DAT";
  WriteBytes(path, {1, 2, 3});
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read);
  RewriteFile(path, std::string_view("new"));
  EXPECT_EQ((std::vector<std::uint8_t>{'n', 'e', 'w'}), ReadBytes(path));
  EXPECT_EQ(perms::owner_read | perms::owner_write | perms::group_read,
            std::filesystem::status(path).permissions());
  EXPECT_EQ(1u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, NewFileGetsTheModeAskedFor) {
  TempDir dir;
  RewriteFile(dir / "TABS10.LST", std::string_view("1234\r\n"), NewFileMode::kOwnerOnly);
  EXPECT_EQ(perms::owner_read | perms::owner_write,
            std::filesystem::status(dir / "TABS10.LST").permissions());
}

TEST(AtomicFileTest, AbandonedRewriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const auto path = dir / "CODES.DAT";
  WriteBytes(path, {7, 7});
  {
    AtomicFile rewrite = AtomicFile::Begin(path);
    rewrite.Write(std::string_view("half"));
    EXPECT_TRUE(std::filesystem::exists(rewrite.temporary()));
    EXPECT_EQ(path.parent_path(), rewrite.temporary().parent_path());
  }  // a failure before Commit() unwinds here
  EXPECT_EQ((std::vector<std::uint8_t>{7, 7}), ReadBytes(path));
  EXPECT_EQ(1u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, TemporaryThatCannotBeMadeNamesTheFile) {
  TempDir dir;
  EXPECT_THROW(RewriteFile(dir / "missing" / "X.DAT", std::string_view("x")), FileIoError);
}

}  // namespace
}  // namespace paxly
