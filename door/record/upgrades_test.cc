/*
 * Runs ApplyUpgrades against real node files in a scratch directory and checks three results: the
 * bytes written, the account in memory and the upgrade lines. A Start helper sets the board
 * version, writes the node files and reads them into the account; the test then fills the basket,
 * applies it and compares. The generic board test uses no helper, because it expects no node
 * directory at all. The dates rest on a fixed today, 22 December 2026.
 */
#include "door/record/upgrades.h"

#include <gtest/gtest.h>

#include <limits>

#include "door/record/record_fixture.h"
#include "door/screen/date_time.h"
#include "door/screen/wildcat_node.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;

namespace fs = std::filesystem;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(AddCredits, ExactSumHeldWithinThirtyTwoBits) {
  EXPECT_EQ(AddCredits(100, 250), 350);
  EXPECT_EQ(AddCredits(kMax - 1000, 2000), kMax);
  // Lands exactly on the limit, so the sum is returned as it is; the line above passes it by 1000
  // and is capped.
  EXPECT_EQ(AddCredits(kMax - 1000, 1000), kMax);
  EXPECT_EQ(AddCredits(kMax, kMax), kMax);
  EXPECT_EQ(AddCredits(-5, 3), -2);
  // The lower bound is held in the same way: one below the minimum stays at the minimum instead of
  // wrapping to a large positive balance.
  EXPECT_EQ(AddCredits(std::numeric_limits<std::int32_t>::min(), -1),
            std::numeric_limits<std::int32_t>::min());
}

// Builds a line that competes for the profile change. Zero days or minutes leave that part of the
// account as it is.
BasketLine UpgradeLine(const std::string& profile, std::int16_t priority, std::int16_t days,
                       std::int16_t minutes) {
  BasketLine line;
  line.Description = "Upgrade to " + profile;
  line.Quantity = 1;
  line.QuantityValue = 1;
  line.UnitCost = 10;
  line.ChangeProfile = true;
  // The trailing blanks check that the profile is trimmed before it is stored, compared or
  // printed.
  line.NewProfile = profile + "  ";
  line.UpgradePriority = priority;
  line.ExpireDays = days;
  line.MinutesPerDay = minutes;
  return line;
}

// Numbered lines let a test name the one line it expects to change and show that the other 18
// survive.
std::string NodeLines() {
  std::string text;
  for (int i = 1; i <= 19; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// A caller on node 7 of a Wildcat board whose node files are in place and read, on
// 22 December 2026.
class UpgradesTest : public testing::RecordFixture {
 protected:
  void StartWildcat4(std::uint16_t expiry) {
    state_.Wildcat4 = true;
    records_.system.BbsType = '4';
    fs::create_directories(NodeDirectory());
    WriteFile(NodeDirectory() / "SYSINFO.DAT", NodeLines());
    UserRecord::Bytes b;
    // A pattern rather than zeros, so that a stray write shows up: the bytes run 3, 10, 17 and so
    // on, wrapping from 255 to 6.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    UserRecord record(b);
    record.SetProfile("BRONZE");
    record.SetExpiryDay(expiry);
    // Leaves room for just 1000 more credits, so a larger purchase reaches the cap.
    record.SetAccountBalance(kMax - 1000);
    record.SetNetmailBalance(10);
    record.SetBillingCredits(0);
    // Bytes after the first record must survive the rewrite; WrittenRecord checks for them.
    user_rec_ = std::string(record.bytes().begin(), record.bytes().end()) + "second record";
    WriteFile(NodeDirectory() / "USERREC.BIN", user_rec_);
    ReadNodeFiles(Node(), account_, calendar_.TodayNumber(), services_);
  }
  void StartWildcat3(const std::string& expiry_date) {
    state_.Wildcat3 = true;
    records_.system.BbsType = '3';
    fs::create_directories(NodeDirectory());
    std::string lines = NodeLines();
    lines.replace(lines.find("line 12\r\n"), 7, "BRONZE");
    WriteFile(NodeDirectory() / "USERINFO.DAT", lines);
    ReadNodeFiles(Node(), account_, calendar_.TodayNumber(), services_);
    // Set after the read, so that this date stands whatever the read left there.
    account_.expiry_date = expiry_date;
  }
  // Uses the board type in records_, so the Start helpers set that before they call it.
  NodeLocation Node() {
    return LocateNode("C:\\WC\\", "7", records_.system.BbsType, DosLookup(), dir_.path());
  }
  UserRecord WrittenRecord() {
    const std::string bytes = ReadFile(NodeDirectory() / "USERREC.BIN");
    EXPECT_EQ(bytes.substr(kUserRecordSize), "second record");
    UserRecord::Bytes b;
    std::copy_n(bytes.begin(), kUserRecordSize, b.begin());
    return UserRecord(b);
  }
  // The offsets at which the written user record differs from the one the BBS left.
  std::vector<std::size_t> ChangedOffsets() {
    // Compares over the length of user_rec_, so the written file must be at least that long.
    const std::string now = ReadFile(NodeDirectory() / "USERREC.BIN");
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < user_rec_.size(); ++i) {
      if (now[i] != user_rec_[i]) changed.push_back(i);
    }
    return changed;
  }
  // The end is exclusive: start 10 with size 2 accepts 10 and 11 but not 12.
  static bool Within(std::size_t offset, std::size_t start, std::size_t size) {
    return offset >= start && offset < start + size;
  }

  std::string user_rec_;
};

TEST_F(UpgradesTest, Wildcat4TheHighestPriorityDecidesAndOnlyItsFieldsChange) {
  StartWildcat4(DayNumber(1, 1, 2027));
  // The losing line comes first and has its own days and minutes, so a result of 10 days or 45
  // minutes would mean that order, not priority, decided.
  basket_.Lines[0] = UpgradeLine("SILVER", 5, 10, 45);
  basket_.Lines[1] = UpgradeLine("GOLD-MEMBER-PLUS", 9, 30, 90);
  basket_.Lines[1].AccountCredits = 2000;
  basket_.Lines[1].BillingCredits = 7;
  BasketLine credits_only;
  credits_only.Description = "Netmail credits";
  credits_only.NetmailCredits = 500;
  credits_only.ExpireDays = 300;  // not an upgrade line: its days never count
  basket_.Lines[2] = credits_only;
  basket_.LineCount = 3;

  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_TRUE(outcome.choice.change);
  EXPECT_EQ(outcome.choice.days, 30);
  EXPECT_EQ(outcome.new_expiry_date, "01/31/27");

  const UserRecord record = WrittenRecord();
  EXPECT_EQ(record.Profile(), "GOLD-MEMBE");
  EXPECT_EQ(record.ExpiryDay(), DayNumber(31, 1, 2027));
  EXPECT_EQ(record.AccountBalance(), kMax);  // capped
  EXPECT_EQ(record.NetmailBalance(), 510);
  EXPECT_EQ(record.BillingCredits(), 7);
  // The 8 bytes from the account balance take in the netmail balance too, which grew from 10 to
  // 510.
  for (std::size_t offset : ChangedOffsets()) {
    EXPECT_TRUE(Within(offset, kUserProfileOffset, 11) || Within(offset, kUserExpiryOffset, 2) ||
                Within(offset, kUserAccountBalanceOffset, 8) ||
                Within(offset, kUserBillingCreditsOffset, 4))
        << "byte " << offset << " belongs to the BBS";
  }
  std::string lines = NodeLines();
  lines.replace(lines.find("line 6\r\n"), 6, "90");
  EXPECT_EQ(ReadFile(NodeDirectory() / "SYSINFO.DAT"), lines);
  EXPECT_EQ(store_.CallerProfile(), "GOLD-MEMBE");

  // The report names the full profile as sold, although the account holds only its first ten
  // characters.
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Upgraded from........: BRONZE         Upgraded to......: GOLD-MEMBER-PLUS\r\n"
            "Current Expire Date..: 01/01/27       New Expire Date..: 01/31/27\r\n");
}

TEST_F(UpgradesTest, Wildcat4RemovedExpiryWinsOverDaysAndAPastDateCountsFromToday) {
  // Day comes before month: this is 1 June 2026, already past.
  StartWildcat4(DayNumber(1, 6, 2026));
  basket_.Lines[0] = UpgradeLine("SILVER", 1, 10, 0);
  basket_.Lines[1].Description = "Lifetime";
  basket_.Lines[1].RemoveExpireDate = true;
  basket_.LineCount = 2;
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_EQ(outcome.new_expiry_date, "01/01/27");  // 22 December 2026 + 10
  EXPECT_TRUE(outcome.expiry_removed);
  EXPECT_TRUE(basket_.ExpiryRemoved);
  // The ten days were put into the record first and then overwritten by the removal, though the
  // outcome still carries the computed date.
  EXPECT_EQ(WrittenRecord().ExpiryDay(), kNoDate);
  EXPECT_EQ(ReadFile(NodeDirectory() / "SYSINFO.DAT"), NodeLines());  // no minutes
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Upgraded from........: BRONZE         Upgraded to......: SILVER\r\n"
            "Expire Date REMOVED By Paxly -*- Users EXPIRE now based on credits\r\n");
}

TEST_F(UpgradesTest, AnExcludedProfileGetsTheDaysButNoProfileOrMinutes) {
  StartWildcat4(DayNumber(1, 1, 2027));
  basket_.Lines[0] = UpgradeLine("SILVER", 3, 5, 60);
  // Matches BRONZE despite the lower case and the blanks, and from a slot other than the first.
  basket_.Lines[0].ExcludedProfiles[4] = "bronze  ";
  basket_.LineCount = 1;
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_FALSE(outcome.choice.change);
  EXPECT_EQ(WrittenRecord().Profile(), "BRONZE");
  // Five days from 1 January; the exclusion blocks only the profile and the 60 minutes.
  EXPECT_EQ(WrittenRecord().ExpiryDay(), DayNumber(6, 1, 2027));
  EXPECT_EQ(ReadFile(NodeDirectory() / "SYSINFO.DAT"), NodeLines());
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Upgraded from........: BRONZE         Upgraded to......: NO LEVEL CHANGE\r\n"
            "Current Expire Date..: 01/01/27       New Expire Date..: 01/06/27\r\n");
}

TEST_F(UpgradesTest, Wildcat3WritesMinutesAndProfileLinesButNoExpiry) {
  StartWildcat3("12/01/98");
  basket_.Lines[0] = UpgradeLine("SILVER", 2, 10, 75);
  // Credits are kept in the user record, which this version's node files lack, so these 99 go
  // nowhere.
  basket_.Lines[0].AccountCredits = 99;
  basket_.Lines[1].Description = "Lifetime";
  basket_.Lines[1].RemoveExpireDate = true;  // no effect under 3.xx
  basket_.LineCount = 2;
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  std::string lines = NodeLines();
  lines.replace(lines.find("line 8\r\n"), 6, "75");
  lines.replace(lines.find("line 12\r\n"), 7, "SILVER");
  EXPECT_EQ(ReadFile(NodeDirectory() / "USERINFO.DAT"), lines);
  EXPECT_FALSE(fs::exists(NodeDirectory() / "USERREC.BIN"));
  EXPECT_EQ(store_.CallerProfile(), "SILVER");
  EXPECT_FALSE(outcome.expiry_removed);
  // The year 98 counts as past, so the ten days run from 22 December 2026.
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Upgraded from........: BRONZE         Upgraded to......: SILVER\r\n"
            "Current Expire Date..: 12/01/98       New Expire Date..: 01/01/27\r\n");
}

TEST_F(UpgradesTest, ALocalVisitChangesTheAccountInMemoryAndWritesNoNodeFile) {
  StartWildcat3("03/01/27");
  state_.LocalVisit = true;
  basket_.Lines[0] = UpgradeLine("SILVER", 2, 0, 75);
  basket_.LineCount = 1;
  // The time is taken before the call and would reveal even a rewrite with identical bytes.
  const fs::file_time_type before = fs::last_write_time(NodeDirectory() / "USERINFO.DAT");
  const std::string lines_before = ReadFile(NodeDirectory() / "USERINFO.DAT");
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_EQ(ReadFile(NodeDirectory() / "USERINFO.DAT"), lines_before);
  EXPECT_EQ(fs::last_write_time(NodeDirectory() / "USERINFO.DAT"), before);
  EXPECT_EQ(store_.CallerProfile(), "SILVER");
  // With zero days and no removal there is no expiry line.
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Upgraded from........: BRONZE         Upgraded to......: SILVER\r\n");
}

TEST_F(UpgradesTest, AGenericBoardChangesNothingAndWritesOnlyTheExpiryLine) {
  state_.Generic = true;
  records_.system.BbsType = 'G';
  // Both profiles are set by hand, since no node files are read here.
  account_.profile = account_.short_profile = "BRONZE";
  account_.expiry_date = "12/01/26";
  basket_.Lines[0] = UpgradeLine("SILVER", 2, 10, 75);
  basket_.LineCount = 1;
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_EQ(store_.CallerProfile(), "BRONZE");
  EXPECT_FALSE(fs::exists(NodeDirectory()));
  // The date is still worked out for the report: 12/01/26 is past, so ten days from today give
  // 01/01/27.
  EXPECT_EQ(WriteUpgradeLines(store_, outcome),
            "Current Expire Date..: 12/01/26       New Expire Date..: 01/01/27\r\n");
}

}  // namespace
}  // namespace paxly
