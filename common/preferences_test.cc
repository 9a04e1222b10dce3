/*
 * Pins down the stored form of the two preference records and the behaviour of the functions that
 * load and save them. The layout tests work on encoded bytes in memory, and the file tests each
 * write or create files in their own temporary directory and compare bytes or expect a failure.
 * Setup and door loads are tested apart because a missing file is created by the first and fatal
 * to the second.
 */
#include "common/preferences.h"

#include <gtest/gtest.h>

#include "common/file_io_error.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

TEST(PreferencesTest, SetupPreferencesLayout) {
  SetupPreferences p;
  // The outer parentheses keep the commas of the type and its braces from splitting the macro's
  // arguments.
  EXPECT_EQ((std::array<std::uint8_t, 5>{0, 0, 0, 0, 0}), p.Encode());
  // Each flag is set alone, so two swapped offsets show up; a record with all flags set would
  // encode the same either way.
  const std::pair<bool SetupPreferences::*, std::size_t> fields[] = {
      {&SetupPreferences::ExplodingWindows, 0}, {&SetupPreferences::SoundEffects, 1},
      {&SetupPreferences::InsertByDefault, 2},  {&SetupPreferences::CursorAtEnd, 3},
      {&SetupPreferences::EraseOnFirstKey, 4}};
  for (const auto& [field, offset] : fields) {
    SetupPreferences one;
    one.*field = true;
    std::array<std::uint8_t, 5> expected{};
    expected[offset] = 1;
    EXPECT_EQ(expected, one.Encode()) << offset;
    EXPECT_TRUE(SetupPreferences::Decode(expected).*field);
  }
}

TEST(PreferencesTest, DoorPreferencesLayout) {
  ExpectFieldBytes(DoorPreferences::Defaults().Encode(),
                   {{"DownloadReceipt", 0, {0}},
                    {"PermitLogoff", 1, {1}},
                    {"QuietAlways", 2, {0}},
                    {"FormFeedAfterLastchg", 3, {0}},
                    {"LastchgName", 4, Counted("", 30)},
                    {"CurrencySign", 35, Counted("$", 1)},
                    {"ProtocolPath", 37, Counted("", 35)}});
  DoorPreferences p = DoorPreferences::Defaults();
  // Each flag takes the opposite of its default, so a flag that Encode failed to write would show
  // as its old byte.
  p.DownloadReceipt = true;
  p.PermitLogoff = false;
  p.QuietAlways = true;
  p.FormFeedAfterLastchg = true;
  p.LastchgName = "JANE SYSOP";
  p.CurrencySign = "#";
  p.ProtocolPath = "C:\\DSZ\\DSZ.COM";
  const auto record = p.Encode();
  ExpectFieldBytes(record, {{"flags", 0, {1, 0, 1, 1}},
                            {"LastchgName", 4, Counted("JANE SYSOP", 30)},
                            {"CurrencySign", 35, Counted("#", 1)},
                            {"ProtocolPath", 37, Counted("C:\\DSZ\\DSZ.COM", 35)}});
  EXPECT_EQ(kDoorPreferencesSize, record.size());
}

// Every byte but what lies behind a text's length, which a save zeroes.
TEST(PreferencesTest, OldRecordsSurviveLoadAndSaveButForLeftoversBehindTexts) {
  TempDir dir;
  const auto pref = RandomRecord(kSetupPreferencesSize, 3);  // flags stored as any byte
  auto olpref = RandomRecord(kDoorPreferencesSize, 4);
  // A length of 2 makes bytes 5 and 6 the text, so bytes 7 to 34 must come back as zero.
  olpref[4] = 2;  // LastchgName with leftovers behind it
  // The names differ in case from the file name constants, so loading must find these files
  // instead of creating new ones. An untouched Pref.Dat would still compare equal; the zeroed
  // leftovers in olpref.dat show that the save reached the existing file.
  WriteBytes(dir / "Pref.Dat", pref);
  WriteBytes(dir / "olpref.dat", olpref);
  SaveSetupPreferences(dir.path(), LoadSetupPreferences(dir.path()));
  SaveDoorPreferences(dir.path(), LoadDoorPreferencesForSetup(dir.path()));
  EXPECT_EQ(pref, ReadBytes(dir / "Pref.Dat"));
  EXPECT_EQ(testing::WithZeroedTexts(olpref, {{4, 30}, {35, 1}, {37, 35}}),
            ReadBytes(dir / "olpref.dat"));
}

TEST(PreferencesTest, FirstStartCreatesBothFilesFromMemory) {
  TempDir dir;
  SetupPreferences in_memory;
  // The defaulted comparison covers the raw bytes as well as the flags.
  EXPECT_EQ(in_memory, LoadSetupPreferences(dir.path(), in_memory));
  EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 0, 0}), ReadBytes(dir / "PREF.DAT"));
  const DoorPreferences door = LoadDoorPreferencesForSetup(dir.path());
  EXPECT_TRUE(door.PermitLogoff);
  EXPECT_EQ("$", door.CurrencySign);
  EXPECT_EQ("", door.ProtocolPath);
  const auto defaults = DoorPreferences::Defaults().Encode();
  EXPECT_EQ(std::vector<std::uint8_t>(defaults.begin(), defaults.end()),
            ReadBytes(dir / "OLPREF.DAT"));
}

TEST(PreferencesTest, SetupLoadFailures) {
  TempDir dir;
  WriteBytes(dir / "PREF.DAT", {1, 1});  // short
  EXPECT_THROW(LoadSetupPreferences(dir.path()), FileIoError);
  std::filesystem::create_directory(dir / "OLPREF.DAT");  // cannot be opened, is not missing
  EXPECT_THROW(LoadDoorPreferencesForSetup(dir.path()), FileIoError);
}

TEST(PreferencesTest, LastchgNameFilledInMemoryOnly) {
  DoorPreferences p = DoorPreferences::Defaults();
  // The name is cut at 30 characters, in the middle of "board".
  FillLastchgName(p, "Jane Sysop of a very long board name indeed");
  EXPECT_EQ("JANE SYSOP OF A VERY LONG BOAR", p.LastchgName);
  // A name already present is kept; only an empty one is filled.
  p.LastchgName = "BOB";
  FillLastchgName(p, "Jane");
  EXPECT_EQ("BOB", p.LastchgName);
}

TEST(PreferencesTest, DoorLoad) {
  TempDir dir;
  RecordingReporter reporter;
  EXPECT_EQ("OLPREF.DAT", FatalNameOf([&] { LoadDoorPreferences(dir.path(), reporter); }));
  // One byte short of a record: the file opens, so the failure is a FileIoError and not the fatal
  // report of a missing file.
  WriteBytes(dir / "OLPREF.DAT", std::vector<std::uint8_t>(kDoorPreferencesSize - 1, 0));
  EXPECT_THROW(LoadDoorPreferences(dir.path(), reporter), FileIoError);
  const auto record = DoorPreferences::Defaults().Encode();
  WriteBytes(dir / "OLPREF.DAT", std::vector<std::uint8_t>(record.begin(), record.end()));
  EXPECT_EQ("$", LoadDoorPreferences(dir.path(), reporter).CurrencySign);
}

}  // namespace
}  // namespace paxly
