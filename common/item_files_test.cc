/*
 * Exercises ItemFiles against real files in a temporary directory, with a recording reporter and a
 * fake clock in place of the screen and the waiting. WriteItems lays down a category file directly
 * and RecordBytes reads one record back raw, so the tests can compare bytes that the decoded
 * fields would not show. The last tests hold a file open through a second SharedFile to play
 * another node, and check the retries and the fatal error.
 */
#include "common/item_files.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/record_test_support.h"
#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

class ItemFilesTest : public ::testing::Test {
 protected:
  // Writes `count` items into ITEMS_<letter>.DAT, each with leftovers an earlier
  // installation might have left (random bytes) and its own number and description.
  void WriteItems(char letter, int count) {
    Bytes file;
    for (int p = 0; p < count; ++p) {
      ItemRecord item = ItemRecord::Decode(testing::RandomRecord(kItemRecordSize, p));
      item.ItemNumber = static_cast<std::int16_t>(p + 1);
      item.Description = "Item " + std::to_string(p + 1);
      const auto record = item.Encode();
      file.insert(file.end(), record.begin(), record.end());
    }
    testing::WriteBytes(dir_ / ItemFileName(letter), file);
  }

  Bytes RecordBytes(char letter, int position) {
    const Bytes file = testing::ReadBytes(dir_ / ItemFileName(letter));
    return Bytes(file.begin() + position * kItemRecordSize,
                 file.begin() + (position + 1) * kItemRecordSize);
  }

  testing::TempDir dir_;
  RecordingReporter reporter_;
  FakeWaitClock clock_;
  // Holds references to the reporter and the clock, so it is declared after them and destroyed
  // first.
  ItemFiles files_{dir_.path(), reporter_, clock_};
};

TEST_F(ItemFilesTest, MissingFileIsAnEmptyCategoryCreatedOnTheSpot) {
  EXPECT_EQ(0, files_.CountItems('c'));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ITEMS_C.DAT"));
  EXPECT_EQ(0u, std::filesystem::file_size(dir_ / "ITEMS_C.DAT"));
  // The file now exists with no records, so even position 0 is out of range.
  EXPECT_THROW(files_.ReadItem('C', 0), FileIoError);
}

TEST_F(ItemFilesTest, CountIgnoresAPartialTailAndFindsAnyCaseOfTheName) {
  WriteItems('A', 2);
  std::filesystem::rename(dir_ / "ITEMS_A.DAT", dir_ / "items_a.dat");
  // Two whole records and 100 bytes of a third: only the whole ones count.
  std::filesystem::resize_file(dir_ / "items_a.dat", 2 * kItemRecordSize + 100);
  EXPECT_EQ(2, files_.CountItems('A'));
  EXPECT_EQ("Item 2", files_.ReadItem('A', 1).Description);
  // A second file under the upper-case name would mean the lower-case one was not found.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ITEMS_A.DAT"));
}

TEST_F(ItemFilesTest, WriteReplacesOrAppendsAndNothingFurther) {
  WriteItems('B', 2);
  const Bytes second = RecordBytes('B', 1);
  ItemRecord item = files_.ReadItem('B', 1);
  files_.WriteItem('B', 1, item);
  EXPECT_EQ(second, RecordBytes('B', 1));  // unchanged fields keep every byte

  ItemRecord added = ItemRecord::New(2);
  added.Description = "Third";
  files_.WriteItem('B', 2, added);
  EXPECT_EQ(3, files_.CountItems('B'));
  EXPECT_EQ("Third", files_.ReadItem('B', 2).Description);

  // The file holds 3 items, so 3 would append and 4 would leave a gap.
  EXPECT_THROW(files_.WriteItem('B', 4, added), FileIoError);
  EXPECT_THROW(files_.WriteItem('B', -1, added), FileIoError);
  EXPECT_EQ(3, files_.CountItems('B'));
}

TEST_F(ItemFilesTest, DeletingPacksAndRenumbersKeepingEveryOtherByte) {
  struct Case {
    int count;
    int deleted;
    int shown_next;
  };
  // Middle, first and last of five, then a file packed down to a single item, which still takes
  // the packing path rather than the truncation.
  for (const Case c : {Case{5, 2, 1}, Case{5, 0, 0}, Case{5, 4, 3}, Case{2, 1, 0}}) {
    SCOPED_TRACE("delete " + std::to_string(c.deleted) + " of " + std::to_string(c.count));
    WriteItems('D', c.count);
    std::vector<Bytes> before;
    for (int p = 0; p < c.count; ++p) before.push_back(RecordBytes('D', p));

    EXPECT_EQ(c.shown_next, files_.DeleteItem('D', c.deleted));

    ASSERT_EQ(c.count - 1, files_.CountItems('D'));
    for (int p = 0, old = 0; p < c.count - 1; ++p, ++old) {
      // Steps over the deleted record: with position 2 of 5 deleted, new positions 0 to 3 are
      // compared with old 0, 1, 3 and 4.
      if (old == c.deleted) ++old;
      Bytes expected = before[old];
      // With at most four items left the number fits the low byte.
      expected[0] = static_cast<std::uint8_t>(p + 1);  // only ItemNumber changes
      expected[1] = 0;
      EXPECT_EQ(expected, RecordBytes('D', p)) << "position " << p;
    }
    // The packing left no temporary file behind.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir_.path()),
                               std::filesystem::directory_iterator()));
  }
}

// The packing copies records in runs of a few hundred: a deleted record at either edge of a
// run, or inside a later one, must leave every other record whole and renumbered.
TEST_F(ItemFilesTest, DeletingFromALargeFilePacksAcrossRuns) {
  constexpr int kCount = 1100;
  // The runs cover 0 to 511, 512 to 1023 and 1024 to 1099, so these are the first and last record
  // of each.
  for (const int deleted : {0, 511, 512, 1023, 1024, 1099}) {
    SCOPED_TRACE("delete " + std::to_string(deleted));
    WriteItems('D', kCount);
    const Bytes before = testing::ReadBytes(dir_ / "ITEMS_D.DAT");
    files_.DeleteItem('D', deleted);
    const Bytes after = testing::ReadBytes(dir_ / "ITEMS_D.DAT");
    ASSERT_EQ(before.size() - kItemRecordSize, after.size());
    for (int p = 0; p < kCount - 1; ++p) {
      const int old = p < deleted ? p : p + 1;
      Bytes expected(before.begin() + old * kItemRecordSize,
                     before.begin() + (old + 1) * kItemRecordSize);
      // Low byte first: number 1099 is 0x044B, stored as 4B 04.
      expected[0] = static_cast<std::uint8_t>((p + 1) & 0xFF);
      expected[1] = static_cast<std::uint8_t>((p + 1) >> 8);
      const Bytes actual(after.begin() + p * kItemRecordSize,
                         after.begin() + (p + 1) * kItemRecordSize);
      ASSERT_EQ(expected, actual) << "position " << p;
    }
  }
}

TEST_F(ItemFilesTest, DeletingTheOnlyItemLeavesAnEmptyCategory) {
  WriteItems('E', 1);
  EXPECT_EQ(0, files_.DeleteItem('E', 0));
  EXPECT_EQ(0u, std::filesystem::file_size(dir_ / "ITEMS_E.DAT"));
  EXPECT_EQ(0, files_.CountItems('E'));
  EXPECT_THROW(files_.DeleteItem('E', 0), FileIoError);
}

TEST_F(ItemFilesTest, PackingKeepsTheFileMode) {
  WriteItems('F', 3);
  // The packed file is a new one renamed into place, so the old mode has to be carried over to it.
  std::filesystem::permissions(dir_ / "ITEMS_F.DAT", std::filesystem::perms(0640));
  files_.DeleteItem('F', 1);
  EXPECT_EQ(std::filesystem::perms(0640),
            std::filesystem::status(dir_ / "ITEMS_F.DAT").permissions() &
                std::filesystem::perms::all);
}

// Another node holds the file with write access denied to others.
std::optional<SharedFile> HoldExclusively(const std::filesystem::path& path) {
  OpenOptions options;
  options.sharing = Sharing::kDenyWrite;
  OpenResult held = SharedFile::Open(path, options);
  EXPECT_TRUE(held.file.has_value()) << held.reason;
  // The lock lasts as long as the returned optional holds the file.
  return std::move(held.file);
}

TEST_F(ItemFilesTest, BusyFileIsWaitedForAndTakenWhenFreed) {
  WriteItems('G', 2);
  std::optional<SharedFile> holder = HoldExclusively(dir_ / "ITEMS_G.DAT");
  // Frees the file from inside the fake sleep, so no second thread is needed; the waiting call
  // finds it free at a later attempt.
  clock_.on_sleep = [&](auto waited) {
    if (waited >= std::chrono::milliseconds(5000)) holder.reset();
  };
  EXPECT_EQ(2, files_.CountItems('G'));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), reporter_.retries);
  // The wait is reported as ended once, after the third retry.
  EXPECT_EQ(std::vector<int>{3}, reporter_.ended_after);
}

TEST_F(ItemFilesTest, FileBusyForFiftyAttemptsIsFatalNamingIt) {
  WriteItems('H', 1);
  std::optional<SharedFile> holder = HoldExclusively(dir_ / "ITEMS_H.DAT");
  // The lower-case letter checks that the error still names the file in upper case.
  EXPECT_EQ("ITEMS_H.DAT", FatalNameOf([&] { files_.ReadItem('h', 0); }));
  EXPECT_EQ(50u, reporter_.retries.size());
  EXPECT_EQ(50, reporter_.retries.back());
}

}  // namespace
}  // namespace paxly
