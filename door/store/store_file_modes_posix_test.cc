// The files the door creates in the store are never writable by others, whatever umask the
// BBS started it with.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/item_files.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "door/store/ats_sequence.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

TEST(StoreFileModes, CreatedUnderAPermissiveUmaskNoOneElseMayWrite) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  const mode_t old_umask = ::umask(0);
  EnsureAtsSequence(dir.path(), 46012, reporter, clock);
  ItemFiles items(dir.path(), reporter, clock);
  items.CountItems('B');  // a missing category is created empty
  ::umask(old_umask);
  struct Case {
    const char* name;
    fs::perms mode;
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  for (const Case& c : {Case{"ATS.SEQ", rw},
                        Case{"ITEMS_B.DAT", rw | fs::perms::group_read | fs::perms::others_read}}) {
    EXPECT_EQ(c.mode, fs::status(dir / c.name).permissions() & fs::perms::all) << c.name;
  }
}

}  // namespace
}  // namespace paxly
