/*
 * Checks both ways a save can go ahead, after a lock is released and when no file exists, and the
 * refusal while a reader holds the file.
 */
#include "setup/kit/locked_save.h"

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/test_temp_dir.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

TEST(SaveUnderLockTest, WaitsForADoorReadingTheFileThenGivesUpWithoutSaving) {
  paxly::testing::TempDir dir;
  RewriteFile(dir / "SYSTEM.CFG", std::string_view("old"));
  OpenOptions reader;
  reader.access = Access::kRead;
  reader.sharing = Sharing::kDenyWrite;
  OpenResult door = SharedFile::Open(dir / "SYSTEM.CFG", reader);  // a door reading it
  ASSERT_TRUE(door.file);

  FakeKit f;
  // Two attempts are enough to see a retry before the refusal.
  LockRetryPolicy policy;
  policy.max_attempts = 2;
  bool saved = false;
  EXPECT_FALSE(SaveUnderLock(f.kit, dir.path(), "SYSTEM.CFG", [&] { saved = true; }, policy));
  EXPECT_FALSE(saved);
  // Read from the FakeKit's clock, not the wall clock.
  EXPECT_GE(f.clock.Monotonic(), std::chrono::milliseconds(2000));  // it waited
  // The refusal message must not leave a window open.
  EXPECT_EQ(f.kit.WindowCount(), 0);

  // With the reader gone, the same call and policy must succeed.
  door.file->Close();
  EXPECT_TRUE(SaveUnderLock(f.kit, dir.path(), "SYSTEM.CFG",
                            [&] { RewriteFile(dir / "SYSTEM.CFG", std::string_view("new")); },
                            policy));
}

TEST(SaveUnderLockTest, AMissingFileIsSimplySaved) {
  paxly::testing::TempDir dir;
  FakeKit f;
  bool saved = false;
  EXPECT_TRUE(SaveUnderLock(f.kit, dir.path(), "PREF.DAT", [&] { saved = true; }));
  EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace paxly::setup
