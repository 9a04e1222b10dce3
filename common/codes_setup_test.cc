/*
 * Checks the CODES.DAT record and its two loaders, the door's and the setup program's. The record
 * tests give the lists numbered values and compare the encoded bytes with a table built in the
 * file's two list orders. The file tests share a fixture with a temporary directory, a recording
 * reporter and a fake clock, so that waiting for a busy file can be followed step by step. Between
 * them they cover a file that is missing, busy, shared with another reader, or too short.
 */
#include "common/codes_setup.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/record_test_support.h"
#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

constexpr CodeList kAllLists[] = {CodeList::kPrivate1, CodeList::kPrivate2, CodeList::kTabs10,
                                  CodeList::kTabs25,   CodeList::kBbs10,    CodeList::kBbs25};

// Each list's fields carry its number (1 = PRIVATE1 ... 6 = BBS25), so a field in the wrong
// slot shows at once.
CodesSetup NumberedCodes() {
  // The hundreds or thousands tell the field and the last digit the list: 103 is the days of
  // TABS10, 2006 the account credits of BBS25. The age 255 needs the full range of an unsigned
  // byte.
  CodesSetup codes;
  for (CodeList list : kAllLists) {
    const std::size_t i = ListIndex(list);
    const int n = static_cast<int>(i) + 1;
    codes.CodeOffered[i] = true;
    codes.CodeLevel[i] = "LEVEL" + std::to_string(n);
    codes.CodeDays[i] = static_cast<std::int16_t>(100 + n);
    codes.CodeMinutes[i] = static_cast<std::int16_t>(200 + n);
    codes.Credits[i] = {1000 + n, 2000 + n, 3000 + n};
    codes.CodeRemoveExpiry[i] = true;
  }
  codes.CodeMinimumAge[KindIndex(CodeKind::kTabs)] = 18;
  codes.CodeMinimumAge[KindIndex(CodeKind::kBbs900)] = 21;
  codes.CodeMinimumAge[KindIndex(CodeKind::kPrivate)] = 255;
  return codes;
}

TEST(CodesSetupTest, GroupsTakeTheListsInTheirOwnOrder) {
  std::vector<FieldBytes> table;
  // Order P: PRIVATE1, PRIVATE2, TABS10, TABS25, BBS10, BBS25 (numbers 1..6 in slot order).
  for (int slot = 0; slot < 6; ++slot) {
    const int n = slot + 1;
    table.push_back({"CodeOffered", 0u + slot, {1}});
    table.push_back({"CodeLevel", 6u + 11 * slot, Counted("LEVEL" + std::to_string(n), 10)});
    table.push_back({"CodeDays", 72u + 2 * slot, Int16(static_cast<std::int16_t>(100 + n))});
    table.push_back({"CodeMinutes", 84u + 2 * slot, Int16(static_cast<std::int16_t>(200 + n))});
  }
  // Order T: TABS10, TABS25, PRIVATE1, PRIVATE2, BBS10, BBS25.
  const int order_t[] = {3, 4, 1, 2, 5, 6};
  for (int slot = 0; slot < 6; ++slot) {
    const int n = order_t[slot];
    table.push_back({"netmail", 96u + 12 * slot, Int32(1000 + n)});
    table.push_back({"account", 100u + 12 * slot, Int32(2000 + n)});
    table.push_back({"billing", 104u + 12 * slot, Int32(3000 + n)});
    table.push_back({"CodeRemoveExpiry", 168u + slot, {1}});
  }
  // One entry covers three bytes: 174 for TABS, 175 for BBS 900 and 176 for the private lists.
  table.push_back({"CodeMinimumAge", 174, {18, 21, 255}});
  const auto record = NumberedCodes().Encode();
  ExpectLayout(record, table);

  CodesSetup decoded = CodesSetup::Decode(record);
  // Equality includes raw, which is zeros in a record built in memory but holds the 177 source
  // bytes after decoding.
  decoded.raw.fill(0);
  EXPECT_EQ(NumberedCodes(), decoded);
}

TEST(CodesSetupTest, NetmailComesBeforeAccountInTheCredits) {
  Bytes record(kCodesRecordSize, 0);
  // The low byte of a little-endian int32, so the value is 50. Slot 0 of the credits belongs to
  // TABS10, although slot 0 of the levels and days is PRIVATE1.
  record[96] = 50;  // bytes 96..99: netmail of TABS10; 100..103 account
  const CodesSetup codes = CodesSetup::Decode(record);
  EXPECT_EQ((CodeCredits{50, 0, 0}), codes.Credits[ListIndex(CodeList::kTabs10)]);
}

// Every byte but what lies behind a level's length, which a save zeroes.
TEST(CodesSetupTest, LoadAndSaveKeepEveryByteButLeftoversBehindTexts) {
  const Bytes old = testing::RandomRecord(kCodesRecordSize, 11);
  testing::TextFields levels;
  // The six levels are the record's texts, so the other random bytes must come back unchanged,
  // including flag bytes that are neither 0 nor 1.
  for (std::size_t i = 0; i < 6; ++i) levels.push_back({6 + 11 * i, 10});
  const auto saved = CodesSetup::Decode(old).Encode();
  EXPECT_EQ(testing::WithZeroedTexts(old, levels), Bytes(saved.begin(), saved.end()));
}

TEST(CodesSetupTest, OffersAndListsOfEachKind) {
  CodesSetup codes;
  EXPECT_EQ(CodeOffers{}, OffersOf(codes));
  // One offered list is enough for its kind. The second TABS list and the first private list are
  // used, so looking at just one position of a pair would fail.
  codes.CodeOffered[ListIndex(CodeList::kTabs25)] = true;
  codes.CodeOffered[ListIndex(CodeList::kPrivate1)] = true;
  EXPECT_EQ((CodeOffers{true, true, false}), OffersOf(codes));

  EXPECT_EQ((std::array{CodeList::kTabs10, CodeList::kTabs25}), ListsOf(CodeKind::kTabs));
  EXPECT_EQ((std::array{CodeList::kBbs10, CodeList::kBbs25}), ListsOf(CodeKind::kBbs900));
  EXPECT_EQ((std::array{CodeList::kPrivate1, CodeList::kPrivate2}), ListsOf(CodeKind::kPrivate));
  EXPECT_EQ("TABS25.LST", InfoOf(CodeList::kTabs25).file_name);
  EXPECT_EQ("25.00", InfoOf(CodeList::kBbs25).amount);
  EXPECT_EQ("", InfoOf(CodeList::kPrivate2).amount);
  EXPECT_EQ(CodeKind::kBbs900, InfoOf(CodeList::kBbs10).kind);
}

// GoogleTest builds a new fixture object for each test, so the directory, the recorded retries and
// the clock start fresh.
class CodesFileTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  RecordingReporter reporter_;
  FakeWaitClock clock_;
};

TEST_F(CodesFileTest, DoorRefusesToStartWithoutTheFile) {
  EXPECT_EQ("Codes.DAT",
            FatalNameOf([&] { LoadCodesSetup(dir_.path(), reporter_, clock_); }));
  // A missing file is fatal at once; waiting is kept for a busy one. The two cases also differ in
  // the name shown, "Codes.DAT" here and "CODES.DAT" for busy.
  EXPECT_TRUE(reporter_.retries.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "CODES.DAT"));
}

TEST_F(CodesFileTest, DoorWaitsForABusyFileThenGivesUp) {
  const auto record = NumberedCodes().Encode();
  testing::WriteBytes(dir_ / "codes.dat", Bytes(record.begin(), record.end()));
  OpenOptions exclusive;
  // Access stays at its default here, and that keeps the door out. The test with two readers uses
  // the same sharing mode but asks for Access::kRead, and there both get in.
  exclusive.sharing = Sharing::kDenyWrite;
  std::optional<SharedFile> holder = SharedFile::Open(dir_ / "codes.dat", exclusive).file;
  ASSERT_TRUE(holder);

  EXPECT_EQ("CODES.DAT", FatalNameOf([&] { LoadCodesSetup(dir_.path(), reporter_, clock_); }));
  // The default policy reports 50 retries before the load gives up.
  EXPECT_EQ(50u, reporter_.retries.size());

  // The first load's retries are dropped so that the count below belongs to the second load alone.
  reporter_.retries.clear();
  // The file is released from inside the wait, once 100 ms have passed on the fake clock, so the
  // next attempt succeeds after a single reported retry. The lambda refers to the local `holder`,
  // so it must not be called after this test body ends.
  clock_.on_sleep = [&](auto waited) {
    if (waited >= std::chrono::milliseconds(100)) holder.reset();
  };
  CodesSetup loaded = LoadCodesSetup(dir_.path(), reporter_, clock_);
  loaded.raw.fill(0);
  EXPECT_EQ(NumberedCodes(), loaded);
  EXPECT_EQ(std::vector<int>{1}, reporter_.retries);
}

TEST_F(CodesFileTest, DoorReadsWhileAnotherNodeReads) {
  testing::WriteBytes(dir_ / "CODES.DAT", Bytes(kCodesRecordSize, 0));
  OpenOptions reading;
  reading.access = Access::kRead;
  reading.sharing = Sharing::kDenyWrite;
  OpenResult other = SharedFile::Open(dir_ / "CODES.DAT", reading);
  ASSERT_TRUE(other.file);
  EXPECT_EQ(CodeOffers{}, OffersOf(LoadCodesSetup(dir_.path(), reporter_, clock_)));
  EXPECT_TRUE(reporter_.retries.empty());
}

TEST_F(CodesFileTest, ShortFileIsAnInputOutputError) {
  testing::WriteBytes(dir_ / "CODES.DAT", Bytes(kCodesRecordSize - 1, 0));
  EXPECT_THROW(LoadCodesSetup(dir_.path(), reporter_, clock_), FileIoError);
  // The setup program's loader creates a file only when there is none. One that is a byte short
  // must raise the error and keep its size.
  EXPECT_THROW(LoadCodes(dir_.path()), FileIoError);
  EXPECT_EQ(kCodesRecordSize - 1, std::filesystem::file_size(dir_ / "CODES.DAT"));
}

TEST_F(CodesFileTest, SetupCreatesTheZeroRecordAndSavesChanges) {
  // Equality includes raw, so the loader must return zero bytes there too. This call creates the
  // file; the next one reads it back.
  EXPECT_EQ(CodesSetup(), LoadCodes(dir_.path()));
  EXPECT_EQ(Bytes(kCodesRecordSize, 0), testing::ReadBytes(dir_ / "CODES.DAT"));

  CodesSetup codes = LoadCodes(dir_.path());
  codes.CodeLevel[ListIndex(CodeList::kBbs25)] = "NONE";
  SaveCodes(dir_.path(), codes);
  // A fresh load shows that the level reached the disk and was not just kept in `codes`. The size
  // check shows that the save replaced the record and did not append one.
  EXPECT_EQ("NONE", LoadCodes(dir_.path()).CodeLevel[ListIndex(CodeList::kBbs25)]);
  EXPECT_EQ(kCodesRecordSize, std::filesystem::file_size(dir_ / "CODES.DAT"));
}

}  // namespace
}  // namespace paxly
