/*
 * Runs rewrites in a temporary directory and checks contents, permissions and the number of
 * entries left, which shows up forgotten temporaries. WatchedSteps logs each disk step and then
 * passes it to the real one, so two tests can compare the order of sync, link, rename and
 * directory sync with an exact list. Others cover an abandoned rewrite, a directory that does not
 * exist, a kept name already taken and the clearing of leftovers.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using std::filesystem::perms;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Counts direct entries only, which is enough because temporaries are made beside their target.
std::size_t EntryCount(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFileTest, ReplacesTheFileAndKeepsItsMode) {
  TempDir dir;
  const auto path = dir / "ITEMS_A.DAT";
  WriteBytes(path, {1, 2, 3});
  // Mode 0640 is wider than the owner-only mode a replacing temporary starts with, so the check
  // below fails unless the old mode is copied.
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read);
  RewriteFile(path, std::string_view("new"));
  EXPECT_EQ((std::vector<std::uint8_t>{'n', 'e', 'w'}), ReadBytes(path));
  EXPECT_EQ(perms::owner_read | perms::owner_write | perms::group_read,
            std::filesystem::status(path).permissions());
  EXPECT_EQ(1u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, NewFileGetsTheModeAskedFor) {
  TempDir dir;
  // There is no old file to copy a mode from, so the result shows the mode the temporary was
  // created with.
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
    // Both names must share a directory for the rename to be a single step.
    EXPECT_EQ(path.parent_path(), rewrite.temporary().parent_path());
  }  // a failure before Commit() unwinds here
  EXPECT_EQ((std::vector<std::uint8_t>{7, 7}), ReadBytes(path));
  EXPECT_EQ(1u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, TemporaryThatCannotBeMadeNamesTheFile) {
  TempDir dir;
  // The open fails and no file has the temporary's name, so Begin gives up on the first try and
  // throws before an AtomicFile exists.
  EXPECT_THROW(RewriteFile(dir / "missing" / "X.DAT", std::string_view("x")), FileIoError);
}

// The real steps, each written down as it is taken, with what the disk held at that moment.
class WatchedSteps : public ReplaceSteps {
 public:
  void SyncFile(SharedFile& file) override {
    // Logged before the real sync, so the size shows how much had been written when the sync was
    // asked for.
    log.push_back("sync " + file.path().filename().string() + " of " +
                  std::to_string(file.Size()) + " bytes");
    ReplaceSteps::SyncFile(file);
  }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to,
              std::error_code& error) override {
    log.push_back("rename " + Shown(from) + " to " + Shown(to));
    ReplaceSteps::Rename(from, to, error);
  }
  void Link(const std::filesystem::path& existing, const std::filesystem::path& name,
            std::error_code& error) override {
    log.push_back("link " + Shown(existing) + " as " + Shown(name));
    ReplaceSteps::Link(existing, name, error);
  }
  void SyncDirectory(const std::filesystem::path& directory) override {
    // A directory other than `dir` adds " elsewhere" and so breaks the comparison with the
    // expected log.
    log.push_back("sync directory" + std::string(directory == dir ? "" : " elsewhere"));
    ReplaceSteps::SyncDirectory(directory);
  }

  // The temporary's random suffix shown as "tmp".
  std::string Shown(const std::filesystem::path& path) const {
    const std::string name = path.filename().string();
    const std::size_t mark = name.find(".tmp");
    // Cuts after the mark: "CODES.DAT.tmp0a1b2c" is shown as "CODES.DAT.tmp", and a name without
    // the mark stays whole.
    return mark == std::string::npos ? name : name.substr(0, mark) + ".tmp";
  }

  // The test sets this before committing, as SyncDirectory compares against it.
  std::filesystem::path dir;
  std::vector<std::string> log;
};

// The data reaches the disk before the name moves to it, and the directory after, so that a
// crash at any moment leaves the old file or the whole new one under the name.
TEST(AtomicFileTest, ReplaceFlushesTheDataBeforeTheRenameAndTheDirectoryAfter) {
  TempDir dir;
  // Declared before the rewrite so that it outlives it, since the AtomicFile keeps a pointer to
  // it.
  WatchedSteps steps;
  steps.dir = dir.path();
  const auto path = dir / "CODES.DAT";
  WriteBytes(path, {1});
  AtomicFile rewrite = AtomicFile::Begin(path, NewFileMode::kDefault, steps);
  rewrite.Write(std::string_view("twelve bytes"));
  // SyncFile logs the name without passing it through Shown, so the expected entry needs the real
  // random suffix.
  const std::string temporary = rewrite.temporary().filename().string();
  rewrite.Commit();
  EXPECT_EQ((std::vector<std::string>{"sync " + temporary + " of 12 bytes",
                                      "rename CODES.DAT.tmp to CODES.DAT", "sync directory"}),
            steps.log);
  EXPECT_EQ(12u, ReadBytes(path).size());
}

TEST(AtomicFileTest, KeepingTheOldFileGivesItItsSecondNameBeforeTheNewOneTakesTheFirst) {
  TempDir dir;
  WatchedSteps steps;
  steps.dir = dir.path();
  const auto path = dir / "ITEMS_A.DAT";
  WriteBytes(path, {1, 2});
  AtomicFile rewrite = AtomicFile::Begin(path, NewFileMode::kDefault, steps);
  rewrite.Write(std::string_view("new"));
  const std::string temporary = rewrite.temporary().filename().string();
  rewrite.CommitKeepingOld(dir / "ITEMS_A.SAV");
  // This list assumes hard links work in the temporary directory; the copying path would add a
  // sync of ITEMS_A.SAV after the link entry.
  EXPECT_EQ((std::vector<std::string>{"sync " + temporary + " of 3 bytes",
                                      "link ITEMS_A.DAT as ITEMS_A.SAV",
                                      "rename ITEMS_A.DAT.tmp to ITEMS_A.DAT", "sync directory"}),
            steps.log);
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2}), ReadBytes(dir / "ITEMS_A.SAV"));
  EXPECT_EQ((std::vector<std::uint8_t>{'n', 'e', 'w'}), ReadBytes(path));
  // The old file under its second name and the new one under the first; the temporary's own name
  // went with the rename.
  EXPECT_EQ(2u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, AKeptNameThatExistsStopsTheCommitAndChangesNothing) {
  TempDir dir;
  const auto path = dir / "CARD.DAT";
  WriteBytes(path, {1});
  WriteBytes(dir / "CARD.SAV", {9});
  {
    AtomicFile rewrite = AtomicFile::Begin(path);
    rewrite.Write(std::string_view("new"));
    // The link fails because the name exists, which is not one of the errors that lead to a copy,
    // so the commit throws before the rename. The end of this block then removes the temporary,
    // leaving two entries.
    EXPECT_THROW(rewrite.CommitKeepingOld(dir / "CARD.SAV"), FileIoError);
  }
  EXPECT_EQ((std::vector<std::uint8_t>{1}), ReadBytes(path));
  EXPECT_EQ((std::vector<std::uint8_t>{9}), ReadBytes(dir / "CARD.SAV"));
  EXPECT_EQ(2u, EntryCount(dir.path()));
}

TEST(AtomicFileTest, LeftoverTemporariesOfOneFileAreRemovedAndNothingElse) {
  TempDir dir;
  // Only the suffixes 0a1b2c and FFFFFF fit. 12345 is a digit short, 0000001 a digit long, 12345g
  // has the right length but a letter that is no hex digit, and ITEMS_B.DAT is another target.
  for (const char* name : {"ITEMS_A.DAT", "ITEMS_A.DAT.tmp0a1b2c", "ITEMS_A.DAT.tmpFFFFFF",
                           "ITEMS_A.DAT.tmp12345", "ITEMS_A.DAT.tmp12345g", "ITEMS_B.DAT.tmp000000",
                           "ITEMS_A.DAT.tmp0000001"}) {
    WriteBytes(dir / name, {1});
  }
  RemoveLeftoverTemporaries(dir / "ITEMS_A.DAT");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ((std::vector<std::string>{"ITEMS_A.DAT", "ITEMS_A.DAT.tmp0000001",
                                      "ITEMS_A.DAT.tmp12345", "ITEMS_A.DAT.tmp12345g",
                                      "ITEMS_B.DAT.tmp000000"}),
            left);
}

}  // namespace
}  // namespace paxly
