#include "door/codes/code_lists.h"

#include <gtest/gtest.h>

#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "door/codes/list_lock_reporter.h"
#include "door/record/record_fixture.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The second list of a kind gives its own values, in CODES.DAT's netmail-first order, and
// is searched only when the first list on offer did not hold the code.
TEST(CodeListsTest, TheMatchedListDecidesWhatTheCodeGives) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  const ListAccess access{dir.path(), "3", reporter, clock};
  CodesSetup codes;
  for (CodeList list : {CodeList::kBbs10, CodeList::kBbs25}) {
    const std::size_t i = ListIndex(list);
    codes.CodeOffered[i] = true;
    codes.CodeLevel[i] = list == CodeList::kBbs10 ? "BRONZE" : "GOLD";
    codes.CodeDays[i] = list == CodeList::kBbs10 ? 10 : 25;
    codes.CodeMinutes[i] = 90;
  }
  codes.Credits[ListIndex(CodeList::kBbs25)] = CodeCredits{50, 0, 7};
  codes.CodeRemoveExpiry[ListIndex(CodeList::kBbs25)] = true;
  WriteFile(dir / "bbs10.lst", "TENNER\r\nBOTH\r\n");
  WriteFile(dir / "BBS25.LST", "QUARTER\r\nBOTH\r\n");

  Redemption r;
  r.kind = '9';
  r.code = "QUARTER";
  ASSERT_TRUE(TryLists(access, codes, r));
  EXPECT_EQ(CodeList::kBbs25, r.matched);
  EXPECT_EQ("GOLD", r.level);
  EXPECT_EQ(25, r.days);
  EXPECT_EQ(90, r.minutes);
  EXPECT_EQ(50, r.netmail_credits);
  EXPECT_EQ(0, r.account_credits);
  EXPECT_EQ(7, r.billing_credits);
  EXPECT_TRUE(r.remove_expiry);
  EXPECT_EQ(0, r.numbers_left);  // one line written back

  r.code = "BOTH";
  ASSERT_TRUE(TryLists(access, codes, r));
  EXPECT_EQ(CodeList::kBbs10, r.matched);
  EXPECT_EQ("TENNER\r\n", ReadFile(dir / "bbs10.lst"));
  EXPECT_EQ("BOTH\r\n", ReadFile(dir / "BBS25.LST"));
  EXPECT_FALSE(std::filesystem::exists(dir / "work3.$$$"));

  r.kind = 'T';  // another kind's lists are never searched
  r.code = "BOTH";
  EXPECT_FALSE(TryLists(access, codes, r));
  EXPECT_EQ(std::nullopt, r.matched);
  EXPECT_EQ("BOTH\r\n", ReadFile(dir / "BBS25.LST"));
}

class ListLockTest : public testing::DoorFixture {};

// Another node holds the list for the whole wait: 50 attempts counted at row 2 of the
// console only, then the code counts as not found and the counter is covered with the
// backdrop's shade.
TEST_F(ListLockTest, ABusyListIsRetriedAtRowTwoThenCountsAsNoMatch) {
  WriteFile(DoorFile("PRIVATE1.LST"), "MINE\r\n");
  OpenResult holder = SharedFile::Open(DoorFile("PRIVATE1.LST"),
                                       {Access::kReadWrite, Sharing::kDenyWrite,
                                        Creation::kOpenExisting, NewFileMode::kDefault});
  ASSERT_TRUE(holder.file);
  ListLockReporter reporter(io_, services_);
  int most_shown = 0;
  testing::FakeWaitClock clock;
  clock.on_sleep = [&](auto) {
    const std::string row = RowText(2, 1, 20);
    if (row.rfind("LOCK RETRY ", 0) == 0) most_shown = std::stoi(row.substr(11));
  };
  const ListAccess access{dir_.path(), "7", reporter, clock};
  std::int32_t left = -1;
  Sent();
  EXPECT_FALSE(MatchAndRemove(access, "PRIVATE1.LST", "MINE", left));
  EXPECT_EQ(50, most_shown);
  EXPECT_EQ(std::string(19, '\xB1') + " ", RowText(2, 1, 20));
  EXPECT_EQ(0x03, AttrAt(1, 2));
  EXPECT_EQ("", Sent());  // the caller saw nothing of it
  holder.file->Close();

  // Freed after a few attempts: taken at once, the counter wiped all the same.
  OpenResult again = SharedFile::Open(DoorFile("PRIVATE1.LST"),
                                      {Access::kReadWrite, Sharing::kDenyWrite,
                                       Creation::kOpenExisting, NewFileMode::kDefault});
  clock.on_sleep = [&](auto waited) {
    if (waited > std::chrono::seconds(5) && again.file) again.file->Close();
  };
  local_.WriteAt(1, 2, "X", 0x07);
  EXPECT_TRUE(MatchAndRemove(access, "PRIVATE1.LST", "MINE", left));
  EXPECT_EQ(-1, left);  // nothing written back
  EXPECT_EQ(std::string(19, '\xB1'), RowText(2, 1, 19));
}

}  // namespace
}  // namespace paxly
