#include "door/link/node_lock.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

// Open file description locks conflict between two opens in one process too, so two
// NodeLocks stand for two doors.
TEST(NodeLock, OneVisitPerNodeUntilTheHolderLetsGo) {
  testing::TempDir dir;
  auto first = std::make_optional<NodeLock>();
  ASSERT_EQ(first->Claim(dir.path(), "1"), NodeClaim::kHeld);
  NodeLock second;
  EXPECT_EQ(second.Claim(dir.path(), "1"), NodeClaim::kInUse);
  EXPECT_EQ(second.Claim(dir.path(), "001"), NodeClaim::kInUse);  // the same GUESTLOG.001
  NodeLock other_node;
  EXPECT_EQ(other_node.Claim(dir.path(), "2"), NodeClaim::kHeld);
  first.reset();
  EXPECT_EQ(second.Claim(dir.path(), "1"), NodeClaim::kHeld);
}

TEST(NodeLock, ALockFileThatCannotBeOpenedIsNoClaim) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "INUSE.001");
  NodeLock lock;
  EXPECT_EQ(lock.Claim(dir.path(), "1"), NodeClaim::kNotLocked);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.Reason().empty());
}

TEST(NodeLock, TheFileIsTheNodesAndOwnerOnly) {
  EXPECT_EQ(NodeLockFileName("7"), "INUSE.007");
  EXPECT_EQ(NodeLockFileName("123"), "INUSE.123");
  EXPECT_EQ(NodeLockFileName("1234"), "INUSE.1234");
  testing::TempDir dir;
  NodeLock lock;
  ASSERT_EQ(lock.Claim(dir.path(), "7"), NodeClaim::kHeld);
  EXPECT_EQ(std::filesystem::status(dir.path() / "INUSE.007").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace paxly
