/*
 * Checks the record layouts, the lookup and append rules, and the refresh of WCSEC.DAT against
 * real files in a temporary directory. The refresh tests share a fixture that writes a
 * three-record SECLEVEL.DAT, maps drive C into the test directory and records what the screen and
 * reporter are told. Locks are made by opening SECLEVEL.DAT in the test itself, and waits go
 * through a fake clock.
 */
#include "common/profiles.h"

#include <gtest/gtest.h>

#include "common/file_io_error.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

// The count byte takes the full length of the name, so a 12-character name gives a record that
// claims more than the ten characters an entry can hold. The name must end before byte 578, where
// the minutes are written.
std::vector<std::uint8_t> SecLevelRecord(const std::string& name, std::int16_t minutes,
                                         unsigned seed) {
  auto record = RandomRecord(kSecLevelRecordSize, seed);  // the fields we ignore hold anything
  record[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), record.begin() + 1);
  PutInt16(record, 578, minutes);
  return record;
}

void WriteSecLevel(const std::filesystem::path& path,
                   const std::vector<std::vector<std::uint8_t>>& records) {
  std::vector<std::uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  WriteBytes(path, bytes);
}

// One list takes the calls and the entry names alike, so a single comparison checks both the order
// of the steps and the padded names.
class CountingScreen : public ProfileRefreshScreen {
 public:
  void ShowLockedOut() override { events.push_back("locked out"); }
  void ShowValidating() override { events.push_back("validating"); }
  void ShowUpToDate() override { events.push_back("up to date"); }
  void BeginRebuild() override { events.push_back("begin"); }
  void ShowEntry(const ProfileEntry& e) override { events.push_back(e.ProfileName); }
  void EndRebuild() override { events.push_back("end"); }
  std::vector<std::string> events;
};

TEST(ProfilesTest, ProfileEntryLayout) {
  const auto record = ProfileEntry::Make("GOLD", 90).Encode();
  EXPECT_EQ((std::array<std::uint8_t, 13>{10, 'G', 'O', 'L', 'D', ' ', ' ', ' ', ' ', ' ', ' ',
                                           90, 0}),
            record);
  EXPECT_EQ("TWELVE_CHA", ProfileEntry::Make("TWELVE_CHARS", 0).ProfileName);
  // -2 is 0xFFFE as an int16, and the low byte comes first.
  const auto negative = ProfileEntry::Make("X", -2).Encode();
  EXPECT_EQ(0xFE, negative[11]);
  EXPECT_EQ(0xFF, negative[12]);
}

TEST(ProfilesTest, SecLevelRecordGivesNameCutOrPaddedAndMinutes) {
  // operator== also compares raw, so the random filler of the source record must not reach the
  // entry.
  EXPECT_EQ(ProfileEntry::Make("NEWUSER", 45), ProfileFromSecLevel(SecLevelRecord("NEWUSER", 45, 1)));
  auto twelve = SecLevelRecord("ABCDEFGHIJKL", 60, 2);
  EXPECT_EQ("ABCDEFGHIJ", ProfileFromSecLevel(twelve).ProfileName);
}

TEST(ProfilesTest, LookupAndAdd) {
  TempDir dir;
  EnsureProfileList(dir.path());
  EXPECT_EQ(0u, std::filesystem::file_size(dir / "WCSEC.DAT"));
  EXPECT_FALSE(LookupProfile(dir.path(), "GOLD").has_value());
  AddProfile(dir.path(), "GOLD", 120);
  AddProfile(dir.path(), "SILVER", 90);
  EXPECT_EQ(26u, std::filesystem::file_size(dir / "WCSEC.DAT"));
  EXPECT_EQ(120, LookupProfile(dir.path(), "GOLD"));
  EXPECT_EQ(90, LookupProfile(dir.path(), "SILVER    "));
  EXPECT_FALSE(LookupProfile(dir.path(), "gold").has_value());  // exact
  // Both names are padded before the comparison, so a prefix does not match: "SILV" gets six
  // blanks and differs from "SILVER" with four.
  EXPECT_FALSE(LookupProfile(dir.path(), "SILV").has_value());
  // Ensuring again keeps the entries.
  EnsureProfileList(dir.path());
  EXPECT_EQ(2u, ReadProfileList(dir.path()).size());
}

TEST(ProfilesTest, AddAfterAPartialTailOverwritesIt) {
  TempDir dir;
  AddProfile(dir.path(), "GOLD", 1);
  auto bytes = ReadBytes(dir / "WCSEC.DAT");
  // The file is now 14 bytes, still one whole record, so the next entry goes to bytes 13 to 25
  // over the stray byte and the size becomes 26, not 27.
  bytes.push_back(0x55);
  WriteBytes(dir / "WCSEC.DAT", bytes);
  AddProfile(dir.path(), "SILVER", 2);
  EXPECT_EQ(26u, std::filesystem::file_size(dir / "WCSEC.DAT"));
  EXPECT_EQ(2, LookupProfile(dir.path(), "SILVER"));
}

class RefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "bbs" / "WILDCAT");
    // The file name is upper case here while RefreshProfileList asks for "seclevel.dat"; on a
    // case-sensitive file system the path mapping has to bridge that.
    seclevel = dir.path() / "bbs" / "WILDCAT" / "SECLEVEL.DAT";
    WriteSecLevel(seclevel, {SecLevelRecord("NEWUSER", 30, 1), SecLevelRecord("GOLD", 120, 2),
                             SecLevelRecord("ABCDEFGHIJKL", 60, 3)});
  }
  RefreshOutcome Refresh() {
    const std::string drive = (dir.path() / "bbs").string();
    return RefreshProfileList(
        dir.path(), "C:\\WILDCAT\\",
        [drive](const std::string& name) -> std::optional<std::string> {
          if (name == "PAXLY_DRIVE_C") return drive;
          return std::nullopt;
        },
        screen, reporter, clock);
  }
  TempDir dir;
  std::filesystem::path seclevel;
  CountingScreen screen;
  RecordingReporter reporter;
  FakeWaitClock clock;
};

TEST_F(RefreshTest, RebuildsOnceThenNeedsNoRefresh) {
  // This entry is absent from SECLEVEL.DAT, so its loss shows that a rebuild replaces the list and
  // does not merge into it.
  AddProfile(dir.path(), "HANDMADE", 5);
  EXPECT_EQ(RefreshOutcome::kRebuilt, Refresh());
  EXPECT_EQ((std::vector<std::string>{"validating", "begin", "NEWUSER   ", "GOLD      ",
                                      "ABCDEFGHIJ", "end"}),
            screen.events);
  const auto list = ReadProfileList(dir.path());
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ(ProfileEntry::Make("GOLD", 120), list[1]);
  EXPECT_FALSE(LookupProfile(dir.path(), "HANDMADE").has_value());
  EXPECT_EQ(std::filesystem::last_write_time(seclevel),
            std::filesystem::last_write_time(dir / "WCSEC.DAT"));
  screen.events.clear();
  EXPECT_EQ(RefreshOutcome::kUpToDate, Refresh());
  EXPECT_EQ((std::vector<std::string>{"validating", "up to date"}), screen.events);
}

TEST_F(RefreshTest, HandAddedProfileChangesTheStampSoTheNextRefreshRebuilds) {
  EXPECT_EQ(RefreshOutcome::kRebuilt, Refresh());
  AddProfile(dir.path(), "HANDMADE", 5);
  // Setting the time explicitly keeps the test from depending on clock resolution: two writes
  // close together could otherwise get the same stamp and count as up to date.
  std::filesystem::last_write_time(dir / "WCSEC.DAT",
                                   std::filesystem::last_write_time(seclevel) +
                                       std::chrono::seconds(1));
  EXPECT_EQ(RefreshOutcome::kRebuilt, Refresh());
  EXPECT_FALSE(LookupProfile(dir.path(), "HANDMADE").has_value());
}

TEST_F(RefreshTest, MissingSecLevelIsFatal) {
  std::filesystem::remove(seclevel);
  EXPECT_EQ("SECLEVEL.DAT", FatalNameOf([&] { Refresh(); }));
}

TEST_F(RefreshTest, LockedSecLevelIsSkippedAndALaterRefreshSucceeds) {
  AddProfile(dir.path(), "OLD", 1);
  const auto old_list = ReadBytes(dir / "WCSEC.DAT");
  OpenOptions writer;
  writer.sharing = Sharing::kDenyWrite;
  {
    // Holds the file against the refresh until the inner block ends; the second Refresh then finds
    // it free.
    OpenResult held = SharedFile::Open(seclevel, writer);
    ASSERT_EQ(OpenStatus::kOpened, held.status);
    EXPECT_EQ(RefreshOutcome::kLockedOut, Refresh());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), reporter.retries);
    EXPECT_EQ(std::vector<int>{6}, reporter.ended_after);
    // The lock is met before the time stamps are compared, so "validating" does not appear.
    EXPECT_EQ((std::vector<std::string>{"locked out"}), screen.events);
    EXPECT_EQ(old_list, ReadBytes(dir / "WCSEC.DAT"));
  }
  reporter.retries.clear();
  EXPECT_EQ(RefreshOutcome::kRebuilt, Refresh());
  EXPECT_TRUE(reporter.retries.empty());
}

TEST_F(RefreshTest, OneFailedAttemptLeavesTheRetryTextAlone) {
  // The retry text is blanked only after two or more failed attempts.
  OpenOptions writer;
  writer.sharing = Sharing::kDenyWrite;
  // Shared between the test and the reporter, so that the first retry callback can drop the file.
  // Attempt 0 fails, the callback releases the hold, and attempt 1 succeeds.
  auto held = std::make_shared<OpenResult>(SharedFile::Open(seclevel, writer));
  struct ReleasingReporter : RecordingReporter {
    std::shared_ptr<OpenResult> held;
    void OnLockRetry(int attempt) override {
      RecordingReporter::OnLockRetry(attempt);
      held->file.reset();
    }
  } releasing;
  releasing.held = held;
  const std::string drive = (dir.path() / "bbs").string();
  const auto outcome = RefreshProfileList(
      dir.path(), "C:\\WILDCAT\\",
      [drive](const std::string&) -> std::optional<std::string> { return drive; }, screen,
      releasing, clock);
  EXPECT_EQ(RefreshOutcome::kRebuilt, outcome);
  EXPECT_EQ(std::vector<int>{0}, releasing.retries);
  EXPECT_TRUE(releasing.ended_after.empty());
}

}  // namespace
}  // namespace paxly
