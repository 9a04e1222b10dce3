/*
 * Pins the settings record to its on-disk bytes and checks how the two loads treat a missing,
 * empty, short or unopenable file. Layout cases encode a record and compare bytes at literal
 * offsets, so a moved field fails even when Encode and Decode still agree with each other. File
 * cases run load and save in a temporary directory and compare what is left on disk. Encode starts
 * from the bytes kept at decoding, which is why several cases begin with random or hand-altered
 * records.
 */
#include "common/system_config.h"

#include <gtest/gtest.h>

#include "common/file_io_error.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

TEST(SystemConfigTest, DefaultsLayout) {
  const auto record = SystemConfig::Defaults().Encode();
  ExpectFieldBytes(record, {
      {"SysopName", 0, Counted("SysOp Name", 30)},
      {"BbsName", 31, Counted("BBS Name", 30)},
      {"reserved", 62, {0, 0}},
      {"WildcatHome", 64, Counted("", 255)},
      {"SalesTaxRate", 324, {0, 0, 0, 0, 0, 0}},
      {"ReceiptConference", 842, Counted("0", 255)},
      {"LastchgConference", 1098, Counted("0", 255)},
      {"EchoStars", 1354, Counted("N", 1)},
      {"PageStart", 1356, Counted("0800", 4)},
      {"PageEnd", 1361, Counted("2200", 4)},
      {"MinimumSession", 1366, Counted("", 4)},
      {"ExtraQuestion[0]", 1376, Counted("    ", 17)},
      {"ExtraQuestion[9]", 1376 + 18 * 9, Counted("    ", 17)},
      {"QuestionHelp[0]", 1556, Counted("    ", 75)},
      {"QuestionHelp[9]", 1556 + 76 * 9, Counted("    ", 75)},
      {"BbsType", 2316, {1, '3'}},
  });
  EXPECT_EQ(kSystemConfigSize, record.size());
}

TEST(SystemConfigTest, EveryFieldAtItsOffset) {
  SystemConfig c = SystemConfig::Defaults();
  c.SysopName = "Jane Sysop";
  c.BbsName = "The Board";
  c.WildcatHome = "C:\\WILDCAT\\";
  c.StateCode = "PA";
  // In Real6 form 100 is 1.5625 * 2^6: the exponent byte is 129 + 6 = 0x87, and the fraction
  // 0.5625 * 128 = 72 gives 0x48 in the last byte, with the sign bit clear.
  c.SalesTaxRate = 100.0;
  c.ReceiptConference = "12";
  c.LastchgConference = "N";
  c.EchoStars = "Y";
  c.PageStart = "0930";
  c.PageEnd = "2130";
  c.MinimumSession = "15";
  c.ExtraQuestion[3] = "Shirt size";
  // The last help starts at 1556 + 76 * 9 = 2240 and ends right before BbsType at 2316, so a wrong
  // stride would show in one of the two.
  c.QuestionHelp[9] = "S, M or L";
  c.BbsType = 'G';
  const auto record = c.Encode();
  ExpectFieldBytes(record, {
      {"SysopName", 0, Counted("Jane Sysop", 30)},
      {"BbsName", 31, Counted("The Board", 30)},
      {"WildcatHome", 64, Counted("C:\\WILDCAT\\", 255)},
      {"StateCode", 320, Counted("PA", 3)},
      {"SalesTaxRate", 324, {0x87, 0, 0, 0, 0, 0x48}},
      {"ReceiptConference", 842, Counted("12", 255)},
      {"LastchgConference", 1098, Counted("N", 255)},
      {"EchoStars", 1354, Counted("Y", 1)},
      {"PageStart", 1356, Counted("0930", 4)},
      {"PageEnd", 1361, Counted("2130", 4)},
      {"MinimumSession", 1366, Counted("15", 4)},
      {"ExtraQuestion[3]", 1376 + 18 * 3, Counted("Shirt size", 17)},
      {"QuestionHelp[9]", 1556 + 76 * 9, Counted("S, M or L", 75)},
      {"BbsType", 2316, {1, 'G'}},
  });
  // Equality covers `raw` too, and the decoded record holds the encoded bytes there while `c`
  // still holds those of its defaults.
  SystemConfig decoded = SystemConfig::Decode(record);
  decoded.raw = c.raw;  // compare the fields
  EXPECT_EQ(c, decoded);
}

TEST(SystemConfigTest, BbsTypeIsReadFromItsCharacterAlone) {
  auto record = SystemConfig::Defaults().Encode();
  record[2316] = 0;  // length byte says empty
  record[2317] = '4';
  const SystemConfig c = SystemConfig::Decode(record);
  EXPECT_EQ('4', c.BbsType);
  EXPECT_EQ((BbsFlags{false, true, false}), DoorBbsFlags(c));
  // Writing the type afresh would turn the length byte at 2316 from 0 into 1.
  EXPECT_EQ(record, c.Encode());  // unchanged type keeps its bytes
}

TEST(SystemConfigTest, BbsFlags) {
  SystemConfig c = SystemConfig::Defaults();
  const std::pair<char, BbsFlags> door[] = {{'3', {true, false, false}},
                                            {'4', {false, true, false}},
                                            {'G', {false, false, true}},
                                            {'X', {false, false, false}}};
  for (const auto& [type, flags] : door) {
    c.BbsType = type;
    EXPECT_EQ(flags, DoorBbsFlags(c)) << type;
  }
  // The letter that leaves the door without a flag falls back to Wildcat 3.xx in setup.
  c.BbsType = 'X';
  EXPECT_EQ((BbsFlags{true, false, false}), SetupBbsFlags(c));
  c.BbsType = 'g';  // the letters are exact
  EXPECT_EQ((BbsFlags{true, false, false}), SetupBbsFlags(c));
}

TEST(SystemConfigTest, NumbersKeptAsText) {
  EXPECT_EQ(0, TextNumber(""));
  // Read as decimal despite the leading zero; a parse that took it for octal would stop at the 9.
  EXPECT_EQ(930, TextNumber("0930"));
  EXPECT_EQ(15, TextNumber("15"));
  EXPECT_FALSE(TextNumber("N").has_value());
}

TEST(SystemConfigTest, CommandLineOverride) {
  SystemConfig c = SystemConfig::Defaults();
  ApplyCommandLineOverride(c, "4");
  EXPECT_EQ('4', c.BbsType);
  ApplyCommandLineOverride(c, "c:\\wc\\");
  EXPECT_EQ("c:\\wc\\", c.WildcatHome);
  EXPECT_EQ('4', c.BbsType);
}

// The text fields: offset and capacity. BbsType is not among them: readers take its
// character alone, whatever its length byte says, so a save leaves it as it was.
testing::TextFields TextFields() {
  // A capacity leaves out the length byte: {0, 30} covers offsets 0 to 30 and the next text starts
  // at 31. A text added to the record must be listed here too, or the expected bytes keep
  // leftovers that a save clears.
  testing::TextFields texts = {{0, 30},    {31, 30},  {64, 255},  {320, 3},  {842, 255},
                               {1098, 255}, {1354, 1}, {1356, 4}, {1361, 4}, {1366, 4}};
  for (std::size_t q = 0; q < 10; ++q) {
    texts.push_back({1376 + 18 * q, 17});
    texts.push_back({1556 + 76 * q, 75});
  }
  return texts;
}

// Every byte but what lies behind a text's length, which a save zeroes.
TEST(SystemConfigTest, OldRecordSurvivesLoadAndSaveButForLeftoversBehindTexts) {
  TempDir dir;
  auto old = RandomRecord(kSystemConfigSize + 7, 1);  // with a stray tail behind the record
  // The lower-case name differs from kSystemConfigFileName, so a load that missed it would create
  // an empty second file and return defaults.
  WriteBytes(dir / "system.cfg", old);
  const SystemConfig c = LoadSystemConfigForSetup(dir.path());
  SaveSystemConfig(dir.path(), c);
  EXPECT_EQ(testing::WithZeroedTexts(old, TextFields()), ReadBytes(dir / "system.cfg"));
  // Saved under the name it already had, not beside it.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

TEST(SystemConfigTest, ChangedFieldIsWrittenCleanAndTheRestKept) {
  auto old = RandomRecord(kSystemConfigSize, 2);
  old[0] = 3;  // SysopName "xyz" with leftovers behind it
  SystemConfig c = SystemConfig::Decode(old);
  // Shorter than the old three characters, so offset 3 must become zero along with the rest of the
  // field.
  c.SysopName = "Al";
  const auto record = c.Encode();
  ExpectFieldBytes(record, {{"SysopName", 0, Counted("Al", 30)}});
  const Bytes kept = testing::WithZeroedTexts(old, TextFields());
  // Starts behind SysopName, because `kept` still has the old name in bytes 0 to 30.
  EXPECT_TRUE(std::equal(record.begin() + 31, record.end(), kept.begin() + 31));
}

TEST(SystemConfigTest, SetupCreatesAMissingFileEmptyAndWorksFromDefaults) {
  TempDir dir;
  const SystemConfig c = LoadSystemConfigForSetup(dir.path());
  EXPECT_EQ(SystemConfig::Defaults(), c);
  // The load hands back defaults without storing them; the record reaches the disk only with the
  // save.
  EXPECT_EQ(0u, std::filesystem::file_size(dir / "SYSTEM.CFG"));
  SaveSystemConfig(dir.path(), c);
  const auto saved = ReadBytes(dir / "SYSTEM.CFG");
  const auto defaults = SystemConfig::Defaults().Encode();
  EXPECT_EQ(std::vector<std::uint8_t>(defaults.begin(), defaults.end()), saved);
}

TEST(SystemConfigTest, SetupNeverTruncatesAFileItCannotOpen) {
  TempDir dir;
  // A directory under the file's name exists but cannot be opened as a file, which separates this
  // failure from a missing file.
  std::filesystem::create_directory(dir / "SYSTEM.CFG");
  EXPECT_THROW(LoadSystemConfigForSetup(dir.path()), FileIoError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "SYSTEM.CFG"));
}

TEST(SystemConfigTest, DoorLoadFailures) {
  TempDir dir;
  RecordingReporter reporter;
  EXPECT_EQ("system.cfg", FatalNameOf([&] { LoadSystemConfig(dir.path(), reporter); }));
  // An empty file, which gives setup its defaults, is an error for the door.
  WriteBytes(dir / "SYSTEM.CFG", {});
  EXPECT_THROW(LoadSystemConfig(dir.path(), reporter), FileIoError);  // no record
  WriteBytes(dir / "SYSTEM.CFG", std::vector<std::uint8_t>(kSystemConfigSize - 1, 0));
  EXPECT_THROW(LoadSystemConfig(dir.path(), reporter), FileIoError);  // short record
  auto record = SystemConfig::Defaults().Encode();
  // Differs from the default '3', so the final check proves the type came from the file.
  record[2317] = '4';
  WriteBytes(dir / "System.Cfg", std::vector<std::uint8_t>(record.begin(), record.end()));
  // The short file must go before the load, or two names would match case-insensitively.
  std::filesystem::remove(dir / "SYSTEM.CFG");
  EXPECT_EQ('4', LoadSystemConfig(dir.path(), reporter).BbsType);
}

}  // namespace
}  // namespace paxly
