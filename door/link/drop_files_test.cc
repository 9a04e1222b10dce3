/*
 * Checks the parsing of drop files from the bottom up: text layouts and number syntax in memory,
 * then PCBOARD.SYS and USERS as hand-built byte records, then whole ReadDoorConfig runs on files
 * in a temporary directory. The builders Lines, With, PcboardSys and Users make valid input, and
 * the failing cases shorten that input or spoil one place in it. The last group compares complete
 * message texts, so a changed blank or exclamation mark in a message fails here. A test that needs
 * a second run builds another DoorFixture, which brings its own caller and console but can share
 * the directory.
 */
#include "door/link/drop_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "common/test_temp_dir.h"
#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using testing::DoorFixture;

// A text drop file of `count` lines: the given ones, "x" elsewhere.
std::string Lines(const std::map<int, std::string>& given, int count, const char* eol = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    auto it = given.find(i);
    // The filler "x" is not a number, so a line that a layout reads as one has to be given or the
    // read fails.
    text += (it == given.end() ? "x" : it->second) + eol;
  }
  return text;
}

// The fields a layout can set, to compare in one go.
struct Expected {
  // The cases fill these fields by position, so their order is part of every table row. Swapping
  // two of the int fields would still compile and only show as a wrong comparison.
  std::string UserName;
  std::string Alias;
  std::string Location;
  std::string Phone;
  bool Ansi;
  int SecurityLevel;
  int ConnectSpeed;
  int MinutesAllowed;
  int NodeNumber;
  int ComPort;
  // Last in the positional list: a row that ends one value early would leave this false without an
  // error.
  bool ErrorCorrected;
};

// One row of the table: the file's text, the layout to read it as and the outcome. The two comm
// fields come last with defaults so that only the DOOR32 rows have to name them; other rows
// thereby check that their layout leaves both alone.
struct LayoutCase {
  const char* name;
  BbsType type;
  std::string text;
  Expected expected;
  DropCommType comm_type = DropCommType::kNotGiven;
  int comm_handle = -1;
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// Each row starts from a fresh CallerInfo, so a field its layout does not set is compared with its
// default value. The read is an ASSERT because a failed one may leave the fields half filled, and
// comparing those would only add noise.
TEST_P(LayoutTable, FillsCallerInfo) {
  const LayoutCase& c = GetParam();
  CallerInfo caller;
  ASSERT_TRUE(ReadTextDropFile(c.type, SplitTextLines(c.text), caller));
  const Expected& e = c.expected;
  EXPECT_EQ(caller.UserName, e.UserName);
  EXPECT_EQ(caller.Alias, e.Alias);
  EXPECT_EQ(caller.Location, e.Location);
  EXPECT_EQ(caller.Phone, e.Phone);
  EXPECT_EQ(caller.Ansi, e.Ansi);
  EXPECT_EQ(caller.SecurityLevel, e.SecurityLevel);
  EXPECT_EQ(caller.ConnectSpeed, e.ConnectSpeed);
  EXPECT_EQ(caller.MinutesAllowed, e.MinutesAllowed);
  EXPECT_EQ(caller.NodeNumber, e.NodeNumber);
  EXPECT_EQ(caller.ComPort, e.ComPort);
  EXPECT_EQ(caller.ErrorCorrected, e.ErrorCorrected);
  EXPECT_EQ(caller.CommType, c.comm_type);
  EXPECT_EQ(caller.CommHandle, c.comm_handle);
}

const std::map<int, std::string> kDoorSys = {
    {1, "COM2:"}, {2, "14400"}, {4, "3"}, {10, "JOHN DOE"}, {11, "Town, ST"},
    {12, "555-1234"}, {15, "50"}, {19, "45"}, {20, "GR"}, {36, "JD"}, {38, "Y"}};

// Takes `base` by value, so the shared kDoorSys stays as it is; a change to a line already present
// replaces its text.
std::map<int, std::string> With(std::map<int, std::string> base,
                                const std::map<int, std::string>& changes) {
  for (const auto& [line, text] : changes) base[line] = text;
  return base;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTable,
    ::testing::Values(
        LayoutCase{"door_sys", BbsType::kGap, Lines(kDoorSys, 52),
                   {"JOHN DOE", "JD", "Town, ST", "555-1234", true, 50, 14400, 45, 3, 2, true}},
        LayoutCase{"door_sys_com0_speed_not_read", BbsType::kGap,
                   Lines(With(kDoorSys, {{1, "COM0:"}, {2, "not a number"}}), 38),
                   {"JOHN DOE", "JD", "Town, ST", "555-1234", true, 50, 0, 45, 3, 0, true}},
        LayoutCase{"door_sys_rip_is_not_ansi_here_lf_ends", BbsType::kGap,
                   Lines(With(kDoorSys, {{20, "RIP"}, {38, "N"}}), 52, "\n"),
                   {"JOHN DOE", "JD", "Town, ST", "555-1234", false, 50, 14400, 45, 3, 2, false}},
        LayoutCase{"door_sys_mixed_line_ends_and_blanks_before_numbers", BbsType::kGap,
                   Lines(With(kDoorSys, {{2, "  14400 "}, {15, " 50"}}), 40, "\n") + "\r\n",
                   {"JOHN DOE", "JD", "Town, ST", "555-1234", true, 50, 14400, 45, 3, 2, true}},
        LayoutCase{"sfdoors", BbsType::kSf,
                   Lines({{2, "JANE ROE"}, {5, "2400"}, {6, "1"}, {7, "30"}, {10, "TRUE"},
                          {11, "20"}, {21, "TRUE"}, {24, "4"}}, 24),
                   {"JANE ROE", "JANE ROE", "", "", true, 20, 2400, 30, 4, 1, true}},
        LayoutCase{"dorinfo", BbsType::kRbbs,
                   Lines({{4, "COM1"}, {5, "2400 BAUD,N,8,1"}, {7, "JOHN"}, {8, "DOE"},
                          {9, "Town"}, {10, "1"}, {11, "10"}, {12, "25"}}, 13),
                   {"JOHN DOE", "JOHN DOE", "Town", "", true, 10, 2400, 25, 1, 1, false}},
        LayoutCase{"callinfo", BbsType::kWc,
                   Lines({{1, "JOHN DOE"}, {2, "3"}, {3, "Town"}, {4, "60"}, {5, "90"},
                          {6, "COLOR"}, {17, "555"}, {29, "COM2"}, {33, "Normal Connection"},
                          {35, "7"}}, 40),
                   {"JOHN DOE", "JOHN DOE", "Town", "555", true, 60, 9600, 90, 7, 2, false}},
        LayoutCase{"callinfo_code_7_keeps_speed_error_corrected", BbsType::kWc,
                   Lines({{1, "JOHN DOE"}, {2, "7"}, {3, "Town"}, {4, "60"}, {5, "90"},
                          {6, "MONO"}, {17, "555"}, {29, "COM2"}, {33, "MNP/V.42"},
                          {35, "7"}}, 35),
                   {"JOHN DOE", "JOHN DOE", "Town", "555", false, 60, 0, 90, 7, 2, true}},
        LayoutCase{"tribbs", BbsType::kTriBbs,
                   Lines({{2, "JOHN DOE"}, {4, "30"}, {6, "Y"}, {7, "55"}, {11, "2"}, {12, "3"},
                          {13, "28800"}, {16, "Y"}, {19, "Johnny"}}, 19),
                   {"JOHN DOE", "Johnny", "", "", true, 30, 28800, 55, 2, 3, true}},
        LayoutCase{"chain_3599_seconds_is_59_minutes", BbsType::kWwiv,
                   Lines({{2, "Johnny"}, {3, "JOHN DOE"}, {11, "80"}, {14, "1"}, {16, "3599"},
                          {20, "57600"}, {21, "1"}}, 31),
                   {"JOHN DOE", "Johnny", "", "", true, 80, 57600, 59, 1, 1, false}},
        LayoutCase{"door32_synchronet_lf_stdio", BbsType::kDoor32,
                   Lines({{1, "0"}, {2, "-1"}, {3, "115200"}, {4, "Synchronet"}, {5, "12"},
                          {6, "John Doe"}, {7, "johnd"}, {8, "90"}, {9, "42"}, {10, "1"},
                          {11, "3"}}, 11, "\n"),
                   {"John Doe", "johnd", "", "", true, 90, 115200, 42, 3, 0, false},
                   DropCommType::kLocal, -1},
        LayoutCase{"door32_mystic_pty", BbsType::kDoor32,
                   Lines({{1, "2"}, {2, "0"}, {3, "38400"}, {4, "Mystic"}, {5, "1"},
                          {6, "Jane Roe"}, {7, "jane"}, {8, "20"}, {9, "60"}, {10, "1"},
                          {11, "1"}}, 11),
                   {"Jane Roe", "jane", "", "", true, 20, 38400, 60, 1, 0, false},
                   DropCommType::kTelnet, 0},
        LayoutCase{"door32_wwiv_seconds_rip_is_ansi", BbsType::kDoor32,
                   Lines({{1, "0"}, {2, "7"}, {3, "33600"}, {4, "WWIV"}, {5, "1"},
                          {6, "Jim Poe"}, {7, "jim"}, {8, "10"}, {9, "3600"}, {10, "3"},
                          {11, "2"}}, 11),
                   {"Jim Poe", "jim", "", "", true, 10, 33600, 60, 2, 0, false},
                   DropCommType::kLocal, 7},
        LayoutCase{"door32_local_ascii_1440_is_minutes", BbsType::kDoor32,
                   Lines({{1, "0"}, {2, "0"}, {3, "0"}, {6, "Sysop"}, {7, "sysop"}, {8, "255"},
                          {9, "1440"}, {10, "0"}, {11, "1"}}, 11),
                   {"Sysop", "sysop", "", "", false, 255, 0, 1440, 1, 0, false},
                   DropCommType::kLocal, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Holds no expected fields, since after a failed read the contents of the CallerInfo are not
// promised.
struct BadCase {
  const char* name;
  BbsType type;
  std::string text;
};

class BadLayoutTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLayoutTable, IsAReadError) {
  CallerInfo caller;
  EXPECT_FALSE(ReadTextDropFile(GetParam().type, SplitTextLines(GetParam().text), caller));
}

// Each row breaks a different rule: a missing line, text where a number belongs, a port line too
// short to hold its digit, or a number beyond the field's range. The garbage row passes its length
// of 7 explicitly because its first byte is NUL; built from the literal alone, the string would be
// empty.
INSTANTIATE_TEST_SUITE_P(
    Broken, BadLayoutTable,
    ::testing::Values(
        BadCase{"door_sys_short", BbsType::kGap, Lines(kDoorSys, 37)},
        BadCase{"door_sys_empty", BbsType::kGap, ""},
        BadCase{"door_sys_node_not_number", BbsType::kGap, Lines(With(kDoorSys, {{4, "three"}}), 52)},
        BadCase{"door_sys_port_line_short", BbsType::kGap, Lines(With(kDoorSys, {{1, "CO"}}), 52)},
        BadCase{"door_sys_level_out_of_range", BbsType::kGap,
                Lines(With(kDoorSys, {{15, "99999999"}}), 52)},
        BadCase{"sfdoors_speed_empty", BbsType::kSf, Lines({{5, ""}}, 24)},
        BadCase{"chain_seconds_missing", BbsType::kWwiv, Lines({{11, "1"}, {14, "1"}}, 15)},
        BadCase{"door32_type_9", BbsType::kDoor32, Lines({{1, "9"}}, 11)},
        BadCase{"binary_garbage", BbsType::kTriBbs, std::string("\x00\xff\x1b[\x01\r\x7f", 7)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// The 1000 characters become one line of 255 and the rest is thrown away, not carried into a
// second line; the count of 4 shows that. The empty line between the two LFs counts too, as
// dropping it would shift the numbers of all lines after it.
TEST(SplitTextLines, CutsLongLinesAndKeepsALastLineWithoutEnd) {
  auto lines = SplitTextLines(std::string(1000, 'a') + "\r\nb\n\nc");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), kMaxDropLineLength);
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "c");
}

// A value outside the range gives nullopt and is not clamped: 32768 is one above the limit. The
// 5000 nines would overflow int64_t, so they must be turned down by their length of more than
// kMaxNumberDigits.
TEST(LeadingNumber, SyntaxAndRange) {
  EXPECT_EQ(LeadingNumber("  2400 BAUD,N,8,1", 0, 1 << 30), 2400);
  EXPECT_EQ(LeadingNumber("-5", -10, 10), -5);
  EXPECT_EQ(LeadingNumber("32768", -32768, 32767), std::nullopt);
  EXPECT_EQ(LeadingNumber("x1", 0, 10), std::nullopt);
  EXPECT_EQ(LeadingNumber(std::string(5000, '9'), 0, 10), std::nullopt);
}

// --- PCBOARD.SYS and USERS ------------------------------------------------------------------

std::string PcboardSys(const std::string& speed, uint16_t record, char port) {
  std::string r(128, ' ');
  // Offset 10 is the byte that is read; the minus sign at 9 only completes the "-1".
  r.replace(9, 2, "-1");
  r[11] = 'Y';
  // `speed` must have exactly five characters, hence the leading blank in " 9600". A text of four
  // would shrink the record to 127 bytes, which ReadPcboardSys refuses.
  r.replace(18, 5, speed);
  // Low byte first: record 60000 is 0xEA60, stored as 0x60 at offset 23 and 0xEA at 24.
  r[23] = static_cast<char>(record & 0xFF);
  r[24] = static_cast<char>(record >> 8);
  r.replace(84, 25, "JOHN DOE                 ");
  r[109] = static_cast<char>(0x2C);  // 300 minutes, little-endian
  r[110] = static_cast<char>(0x01);
  // The node is the byte value 5, not the character '5'; the port at offset 125 is a character.
  r[111] = 5;
  r[125] = port;
  return r;
}

// Blank USERS file in which only record `wanted` is filled. `wanted` counts from 1 and must lie
// within 1 to `records`; otherwise the offset falls outside the string and replace() throws.
std::string Users(int records, int wanted) {
  std::string file(static_cast<std::size_t>(records) * 400, ' ');
  // Record 2 starts at (2 - 1) * 400 = 400, so its location field is at 425.
  std::size_t at = static_cast<std::size_t>(wanted - 1) * 400;
  file.replace(at + 25, 24, "  Town, ST              ");
  file.replace(at + 61, 13, "555-1234     ");
  // 200 does not fit a signed char, so a reader that forgets to go through an unsigned byte would
  // see -56.
  file[at + 107] = static_cast<char>(200);
  return file;
}

// Both reads fill the same CallerInfo, as the fields are split between the two files. The target
// is record 2 of 3, so an error of one in the record arithmetic lands on a blank record and shows.
TEST(Pcboard, RecordAndUsersFields) {
  CallerInfo caller;
  auto record = ReadPcboardSys(PcboardSys(" 9600", 2, '1'), caller);
  ASSERT_EQ(record, 2);
  EXPECT_TRUE(caller.ErrorCorrected);
  EXPECT_TRUE(caller.Ansi);
  EXPECT_EQ(caller.ConnectSpeed, 9600);
  EXPECT_EQ(caller.UserName, "JOHN DOE");
  EXPECT_EQ(caller.Alias, "JOHN DOE");
  EXPECT_EQ(caller.MinutesAllowed, 300);
  EXPECT_EQ(caller.NodeNumber, 5);
  EXPECT_EQ(caller.ComPort, 1);
  ASSERT_TRUE(ReadPcboardUsers(Users(3, 2), 2, caller));
  EXPECT_EQ(caller.Location, "Town, ST");
  EXPECT_EQ(caller.Phone, "555-1234");
  EXPECT_EQ(caller.SecurityLevel, 200);
}

// Tests both sides of each limit: 127 bytes are one too few, record 2 is just past a file of one
// record, and record 0 lies before the first because the numbers start at 1.
TEST(Pcboard, LocalSpeedShortRecordAndMissingUser) {
  CallerInfo caller;
  ASSERT_TRUE(ReadPcboardSys(PcboardSys("Local", 1, '0'), caller));
  EXPECT_EQ(caller.ConnectSpeed, 0);
  EXPECT_EQ(caller.ComPort, 0);
  EXPECT_FALSE(ReadPcboardSys(std::string(127, ' '), caller));
  EXPECT_FALSE(ReadPcboardUsers(Users(1, 1), 2, caller));
  EXPECT_FALSE(ReadPcboardUsers(Users(1, 1), 0, caller));
}

// --- ReadDoorConfig with files --------------------------------------------------------------

class ReadDoorConfigTest : public ::testing::Test {
 protected:
  // The directory is "Bbs" while the configuration says C:\BBS, so on a case-sensitive file system
  // every drop file found here depends on the lookup ignoring case.
  ReadDoorConfigTest() { std::filesystem::create_directory(dir_ / "Bbs"); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps CR LF and LF exactly as given. The temporary stream closes at the end of
    // the statement, so the text is on disk before the door reads it; an existing file is
    // replaced.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void Config(const std::string& keyword, const std::string& speed = "0") {
    Write("door.cfg", keyword + "\r\nC:\\BBS\r\nSam Sysop\r\nThe BBS\r\n" + speed + "\r\n");
  }
  // Runs ReadDoorConfig; the messages it wrote, or "ended: " before them when it ended.
  std::string Run(const std::vector<std::string>& params) {
    bool ended = DoorFixture::Ends([&] { ReadDoorConfig(*f.io, params); });
    std::string out = ended ? "ended: " : "";
    // The "|" after each message makes the comparison cover their number as well as their text.
    for (const auto& m : f.console.Messages()) out += m + "|";
    return out;
  }
  // What a message adds for the sysop: where C:\BBS\<name> was looked for on this system.
  std::string LookedFor(const std::string& name) const {
    return " (looked for " + (dir_ / "Bbs" / name).string() + ")";
  }
  // Must stay declared before `f`, whose initializer uses its path; members are built in order of
  // declaration.
  testing::TempDir dir_;
  // PAXLY_DRIVE_C makes this directory drive C:, so C:\BBS leads to its Bbs directory.
  DoorFixture f{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
};

TEST_F(ReadDoorConfigTest, ErrorsOfTheCommandLineAndTheConfigurationFile) {
  EXPECT_EQ(Run({}), "ended: \xFE ERROR: Config file name not specified on command line!|");
  EXPECT_EQ(f.console.Bells(), 2);
  EXPECT_EQ(f.Row(1), "\xFE ERROR: Config file name not specified on command line!");
  f.console.Messages();
  DoorFixture g;
  EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(*g.io, {"Missing.CFG"}); }));
  EXPECT_EQ(g.console.Messages().at(0), "\xFE ERROR: Unable to open file 'Missing.CFG'!");
}

TEST_F(ReadDoorConfigTest, ShortConfigAndBadSpeedAreConfigurationErrors) {
  Write("door.cfg", "GAP\r\nC:\\BBS\r\nSam\r\nBBS\r\n");
  EXPECT_EQ(Run({"door.cfg"}), "ended: \xFE Error in configuration file 'door.cfg'!|");
}

// The quotes in the message make the trailing blank visible to the sysop.
TEST_F(ReadDoorConfigTest, KeywordIsUpperCasedButNotTrimmed) {
  Config("GAP ");
  EXPECT_EQ(Run({"door.cfg"}), "ended: \xFE Error in configuration--invalid BBS type 'GAP '!|");
}

// DOOR.CFG finds door.cfg, so the name on the command line ignores case too. The values of the
// configuration are stored before the drop file is looked for and remain after the failure, the
// path already with its backslash.
TEST_F(ReadDoorConfigTest, MissingDropFileNamesThePathInCapitals) {
  Config("gap");
  EXPECT_EQ(Run({"DOOR.CFG"}),
            "ended: \xFE ERROR: C:\\BBS\\DOOR.SYS not found!" + LookedFor("DOOR.SYS") + "|");
  EXPECT_EQ(f.caller.DropPath, "C:\\BBS\\");
  EXPECT_EQ(f.caller.SysopName, "Sam Sysop");
  EXPECT_EQ(f.caller.BbsName, "The BBS");
}

TEST_F(ReadDoorConfigTest, FindsTheDropFileInAnyCaseAndReportsALockedPort) {
  Config("gap", "19200");
  Write("Bbs/door.sys", Lines(kDoorSys, 52));
  EXPECT_EQ(Run({"door.cfg"}), "\xFE Serial port locked at: 19200|");
  EXPECT_EQ(f.caller.UserName, "JOHN DOE");
  EXPECT_EQ(f.caller.LockedSpeed, 19200);
}

TEST_F(ReadDoorConfigTest, ReadErrorTextsPerLayout) {
  Config("GAP");
  Write("Bbs/DOOR.SYS", "COM1:\r\n");
  EXPECT_EQ(Run({"door.cfg"}), "ended: \xFE ERROR: Could not read from file: C:\\BBS\\DOOR.SYS" +
                                   LookedFor("DOOR.SYS") + "|");
  DoorFixture g{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
  Config("RBBS");
  Write("Bbs/DORINFO1.DEF", "x\n");
  EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(*g.io, {"door.cfg"}); }));
  EXPECT_EQ(g.console.Messages().at(0),
            "\xFE ERROR reading from file: C:\\BBS\\DORINFO1.DEF" + LookedFor("DORINFO1.DEF"));
  DoorFixture h{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
  Config("WWIV");
  // This is 16 times kMaxDropFileBytes and has no line end, so what is read forms a single cut
  // line and the layout's later lines are missing.
  Write("Bbs/CHAIN.TXT", std::string(1 << 20, '\x01'));  // a megabyte of garbage
  EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(*h.io, {"door.cfg"}); }));
  EXPECT_EQ(h.console.Messages().at(0),
            "\xFE ERROR reading from file: C:\\BBS\\CHAIN.TXT!" + LookedFor("CHAIN.TXT"));
}

TEST_F(ReadDoorConfigTest, PcboardNeedsBothFiles) {
  Config("PCB");
  Write("Bbs/PCBOARD.SYS", PcboardSys(" 2400", 1, '2'));
  EXPECT_EQ(Run({"door.cfg"}),
            "ended: \xFE ERROR: C:\\BBS\\USERS not found!" + LookedFor("USERS") + "|");
  DoorFixture g{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
  Write("Bbs/users", Users(1, 1));
  // Called without Ends because this run, with USERS now present in lower case, has to return
  // normally.
  ReadDoorConfig(*g.io, {"door.cfg"});
  EXPECT_EQ(g.caller.SecurityLevel, 200);
  EXPECT_EQ(g.caller.ConnectSpeed, 2400);
}

// Record 60000 would start at byte 23,999,600 of an 800-byte file. The file exists, so the message
// is a read error and not "not found".
TEST_F(ReadDoorConfigTest, PcboardRecordBeyondUsersIsAReadError) {
  Config("PCB");
  Write("Bbs/PCBOARD.SYS", PcboardSys(" 2400", 60000, '2'));
  Write("Bbs/USERS", Users(2, 1));
  EXPECT_EQ(Run({"door.cfg"}),
            "ended: \xFE ERROR reading from file: C:\\BBS\\USERS!" + LookedFor("USERS") + "|");
}

TEST_F(ReadDoorConfigTest, LocalLogonAsksForANameUntilOneIsTyped) {
  // Keyword and path are both unusable on purpose: a local logon must get through without checking
  // either.
  Write("door.cfg", "NOSUCH\r\nC:\\NOWHERE\r\nSam\r\nBBS\r\n0\r\n");
  // The first Enter gives an empty name and brings the prompt back on the next row. The backspace
  // then removes the "m" of "Sam" before it is typed again.
  f.console.PressKeys("\rSam\bm Sysop\r");
  EXPECT_EQ(Run({"door.cfg", "/l"}), "\xFE Local Logon|");
  EXPECT_EQ(f.caller.UserName, "Sam Sysop");
  EXPECT_EQ(f.caller.ConnectSpeed, 38400);  // untouched: the drop file is never read
  EXPECT_EQ(f.Row(2), "\xFE Please enter your name:");
  EXPECT_EQ(f.Row(3), "\xFE Please enter your name: Sam Sysop");
}

// The caller's texts from a drop file and the names of the configuration are shown on both
// screens and logged: a control character among them (a window title, a screen clear) is a
// blank by the time anyone sees it, for text and record layouts alike.
TEST_F(ReadDoorConfigTest, ControlCharactersOfTheCallersTextsAreBlanked) {
  // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
  // and the B of BBS is one. The same holds for the D of DOE and the digits of the phone number
  // below.
  Write("door.cfg", "GAP\r\nC:\\BBS\r\nSam\x1b[2J\r\nThe\x07" "BBS\r\n0\r\n");
  Write("Bbs/DOOR.SYS",
        Lines(With(kDoorSys, {{10, "JOHN\x1b]0;owned\x07" "DOE"}, {11, "Town\x1b[2J"},
                              {12, "555\x7f" "1234"}, {36, "J\x08" "D"}}),
              52));
  EXPECT_EQ(Run({"door.cfg"}), "");
  EXPECT_EQ(f.caller.UserName, "JOHN ]0;owned DOE");
  EXPECT_EQ(f.caller.Location, "Town [2J");
  EXPECT_EQ(f.caller.Phone, "555 1234");
  EXPECT_EQ(f.caller.Alias, "J D");
  EXPECT_EQ(f.caller.SysopName, "Sam [2J");
  EXPECT_EQ(f.caller.BbsName, "The BBS");

  DoorFixture g{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
  Config("PCB");
  std::string sys = PcboardSys(" 2400", 1, '2');
  // Eight bytes replace eight, so the fields behind the name keep their offsets.
  sys.replace(84, 8, "EVIL\x1b[2J");
  Write("Bbs/PCBOARD.SYS", sys);
  std::string users = Users(1, 1);
  users.replace(25, 5, "\x1b]2;x");
  Write("Bbs/USERS", users);
  ReadDoorConfig(*g.io, {"door.cfg"});
  EXPECT_EQ(g.caller.UserName, "EVIL [2J");
  // The blank in front stays, which shows that trimming comes before blanking: the escape
  // character was not a blank when the field was trimmed. The "n, ST" is the rest of the old
  // location.
  EXPECT_EQ(g.caller.Location, " ]2;xn, ST");
}

// With no keyboard the name prompt could never be answered, so the visit must end instead of
// asking again. The last message is checked because others may come before it.
TEST_F(ReadDoorConfigTest, LocalLogonWithoutAKeyboardEnds) {
  FakeConsole headless(true);
  LocalScreen screen;
  CallerInfo caller;
  DoorIo io(caller, screen, headless, f.clock, nullptr, {}, nullptr, dir_.path());
  Config("GAP");
  EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(io, {"door.cfg", "/L"}); }));
  EXPECT_EQ(headless.Messages().back(), "\xFE ERROR: No local keyboard for a local logon!");
}

}  // namespace
}  // namespace paxly
