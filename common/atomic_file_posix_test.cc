// Rewrites of files that sysops share between stores and users: through symbolic links, and
// owned by someone else.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using std::filesystem::perms;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Sorted, because a directory is listed in no particular order.
std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A store whose CODES.DAT is a link into a folder the stores share.
struct LinkedStore {
  LinkedStore(const std::string& link_text = "") {
    std::filesystem::create_directory(door);
    std::filesystem::create_directory(shared);
    WriteBytes(shared / "codes.dat", Bytes("old"));
    // Mode 0660 differs from the owner-only mode a temporary starts with, so a rewrite that failed
    // to copy the mode would show. Setting it explicitly also keeps the umask out of the result.
    std::filesystem::permissions(shared / "codes.dat",
                                 perms::owner_read | perms::owner_write | perms::group_read |
                                     perms::group_write);
    std::filesystem::create_symlink(link_text.empty() ? (shared / "codes.dat").string() : link_text,
                                    link);
  }
  // The members below are built from `root`, and `link` from `door`, so this order of declaration
  // must stay.
  TempDir root;
  std::filesystem::path door = root / "door";
  std::filesystem::path shared = root / "shared";
  std::filesystem::path link = door / "CODES.DAT";
};

// The lists of names do two jobs: they show that no temporary was left in either folder, and that
// the rewrite added no second file beside the link.
void ExpectRewrittenBehindTheLink(const LinkedStore& store, std::string_view contents) {
  EXPECT_TRUE(std::filesystem::is_symlink(store.link));
  EXPECT_EQ(Bytes(contents), ReadBytes(store.shared / "codes.dat"));
  EXPECT_EQ(perms::owner_read | perms::owner_write | perms::group_read | perms::group_write,
            std::filesystem::status(store.shared / "codes.dat").permissions());
  EXPECT_EQ(std::vector<std::string>{"CODES.DAT"}, Names(store.door));
  EXPECT_EQ(std::vector<std::string>{"codes.dat"}, Names(store.shared));
}

TEST(AtomicFileLinkTest, ARewriteThroughALinkReplacesTheFileTheLinkLeadsTo) {
  // The relative text counts from the door folder, where the link lies, and not from the working
  // directory of the test. Each pass builds a fresh store.
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative link" : "absolute link");
    LinkedStore store(relative ? "../shared/codes.dat" : "");
    RewriteFile(store.link, std::string_view("new contents"));
    ExpectRewrittenBehindTheLink(store, "new contents");
  }
}

// Takes two hops: root/second leads to door/CODES.DAT, which leads to shared/codes.dat. Both links
// must survive.
TEST(AtomicFileLinkTest, ALinkToALinkIsFollowedToTheEnd) {
  LinkedStore store;
  std::filesystem::create_symlink(store.link, store.root / "second");
  RewriteFile(store.root / "second", std::string_view("via two links"));
  EXPECT_TRUE(std::filesystem::is_symlink(store.root / "second"));
  ExpectRewrittenBehindTheLink(store, "via two links");
}

TEST(AtomicFileLinkTest, AFixedTemporaryIsMadeBesideTheFileBehindTheLink) {
  LinkedStore store;
  // The path given lies in the door folder, but only its file name is used, since the target is a
  // link into the shared folder.
  AtomicFile rewrite = AtomicFile::BeginAt(store.link, store.door / "work7.$$$");
  EXPECT_EQ(store.shared / "work7.$$$", rewrite.temporary());
  rewrite.Write(std::string_view("consumed"));
  rewrite.Commit();
  ExpectRewrittenBehindTheLink(store, "consumed");
}

TEST(AtomicFileLinkTest, KeepingTheOldFileKeepsTheFileBehindTheLink) {
  LinkedStore store;
  AtomicFile rewrite = AtomicFile::Begin(store.link);
  rewrite.Write(std::string_view("converted"));
  rewrite.CommitKeepingOld(store.door / "CODES.SAV");
  // Guards against keeping the link instead of the file: CODES.SAV would then lead to
  // shared/codes.dat and read "converted" rather than "old".
  EXPECT_FALSE(std::filesystem::is_symlink(store.door / "CODES.SAV"));
  EXPECT_EQ(Bytes("old"), ReadBytes(store.door / "CODES.SAV"));
  EXPECT_EQ(Bytes("converted"), ReadBytes(store.link));
  EXPECT_TRUE(std::filesystem::is_symlink(store.link));
}

TEST(AtomicFileLinkTest, LeftoversAreLookedForBesideTheFileBehindTheLink) {
  LinkedStore store;
  // The suffix must be ".tmp" and six hex digits, or the cleanup would pass the file by.
  WriteBytes(store.shared / "codes.dat.tmp0a1b2c", Bytes("half"));
  RemoveLeftoverTemporaries(store.link);
  EXPECT_EQ(std::vector<std::string>{"codes.dat"}, Names(store.shared));
}

TEST(AtomicFileLinkTest, ALinkThatLeadsToItselfIsAnErrorAndChangesNothing) {
  TempDir dir;
  std::filesystem::create_symlink("LOOP.DAT", dir / "LOOP.DAT");
  // Every hop yields the same path again, so FileBehindLinks gives up at its limit. That happens
  // before a temporary is created, which is why the folder still holds one name.
  EXPECT_THROW(RewriteFile(dir / "LOOP.DAT", std::string_view("x")), FileIoError);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LOOP.DAT"));
  EXPECT_EQ(std::vector<std::string>{"LOOP.DAT"}, Names(dir.path()));
}

TEST(AtomicFileOwnerTest, ARewriteKeepsTheOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  // These ids differ from those of the superuser running the test, so a temporary that kept its
  // creator's owner or group would fail the checks.
  constexpr uid_t kOtherUser = 65534;
  constexpr gid_t kOtherGroup = 65534;
  TempDir dir;
  const auto path = dir / "CARD.DAT";
  WriteBytes(path, Bytes("old"));
  ASSERT_EQ(0, ::chown(path.c_str(), kOtherUser, kOtherGroup));
  ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
  // The second pass rewrites the file that the first one put in place, so owner, group and mode
  // have to survive two replacements in a row.
  for (const bool fixed_temporary : {false, true}) {
    SCOPED_TRACE(fixed_temporary ? "fixed temporary" : "random temporary");
    AtomicFile rewrite = fixed_temporary ? AtomicFile::BeginAt(path, dir / "work1.$$$")
                                         : AtomicFile::Begin(path);
    rewrite.Write(std::string_view("new"));
    rewrite.Commit();
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(kOtherUser, info.st_uid);
    EXPECT_EQ(kOtherGroup, info.st_gid);
    // The mask drops the file type bits of st_mode but keeps the set-id and sticky bits, so one
    // that appeared by mistake would be noticed.
    EXPECT_EQ(0640u, info.st_mode & 07777);
  }
}

}  // namespace
}  // namespace paxly
