/*
 * Runs the node file reader and writer against real files in a temporary directory that the
 * environment lookup maps to drive C. The fixture creates the node directory, a test puts its
 * files there and locates the node for one BBS kind, and the result is checked in the account or
 * in the bytes left on disk. Fatal file errors become exceptions, so a test can see which file was
 * named and then still inspect the directory.
 */
#include "door/screen/wildcat_node.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/test_temp_dir.h"
#include "door/screen/date_time.h"
#include "door/screen/file_size_limit.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

// Carries the file name given to FatalFileError up to whoever catches it, which is FatalFor or the
// child process of the failed rewrite test.
struct FatalSeen {
  std::string file;
};

class ThrowingReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int) override {}
  void OnLockRetryEnd(int) override {}
  // Throwing leaves the reader or writer at the point of failure, so no later step of it runs,
  // just as when a visit ends.
  void FatalFileError(const std::string& file) override { throw FatalSeen{file}; }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps CR LF and LF exactly as given, and truncation lets a test write the same file
// twice. The stream closes on return, so the bytes are on disk before the code under test opens
// the file.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each line states its own number, counted from 1, so a lost or shifted line shows up in a
// comparison. The ending is a parameter for input that has LF alone.
std::string NumberedLines(int count, const char* end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "node line " + std::to_string(i) + end;
  return text;
}

// A user record whose every byte differs from its neighbours, a profile and an expiry.
std::string UserRecBytes(uint16_t expiry, std::size_t size = kUserRecordSize) {
  UserRecord::Bytes b;
  // The values run 5, 18, 31 and so on modulo 256, so a record shifted by one byte cannot compare
  // equal.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + 5);
  UserRecord record(b);
  record.SetProfile("PLATINUM-CLUB");  // kept as its first 10 characters
  record.SetExpiryDay(expiry);
  std::string bytes(record.bytes().begin(), record.bytes().end());
  // The tail is 23 bytes long. The default size cuts it off, a size of one record plus 23 keeps it
  // whole, and one record less 1 gives a file that is too short.
  bytes += "tail of a second record";
  return bytes.substr(0, size);
}

class WildcatNodeTest : public ::testing::Test {
 protected:
  WildcatNodeTest() {
    // Upper case on purpose: LocateNode writes these parts as wcwork and node12, so the directory
    // must be found without regard to case.
    node_dir_ = temp_.path() / "WC" / "WCWORK" / "NODE12";
    fs::create_directories(node_dir_);
  }

  NodeLocation Locate(char type) {
    // Only drive C is mapped. The lambda holds its own copy of the map and answers nothing for
    // other names.
    std::map<std::string, std::string> env{{"PAXLY_DRIVE_C", temp_.path().string()}};
    return LocateNode("C:\\WC\\", "12", type, [env](const std::string& name) {
      auto it = env.find(name);
      return it == env.end() ? std::optional<std::string>() : it->second;
    });
  }

  // Gives the name the action reported as fatal. The text for no error equals no file name, so an
  // action that wrongly succeeds fails the comparison with a readable message.
  std::string FatalFor(const std::function<void()>& action) {
    try {
      action();
    } catch (const FatalSeen& seen) {
      return seen.file;
    }
    return "(no fatal error)";
  }

  paxly::testing::TempDir temp_;
  fs::path node_dir_;
  ThrowingReporter reporter_;
  // A fixed day, 22 December 2026, keeps the expiry tests independent of the date they run on.
  // DayNumber takes day, month, year, while the account shows month first: 12/22/26.
  const uint16_t today_ = DayNumber(22, 12, 2026);
};

// The DOS text keeps the lower case it was built with, while the path must lead to the upper case
// directory. equivalent() compares the directories themselves, not their spelling.
TEST_F(WildcatNodeTest, NodeDirectoryIsFoundWhateverItsCase) {
  NodeLocation node = Locate(kWildcat4);
  EXPECT_EQ(node.directory_text, "C:\\WC\\wcwork\\node12\\");
  EXPECT_TRUE(fs::equivalent(node.directory, node_dir_));
}

TEST_F(WildcatNodeTest, DoorSysGivesGraphicsExpiryAndBirthDate) {
  std::string text;
  for (int i = 1; i <= 32; ++i) {
    text += i == 20 ? "rip" : i == 25 ? "06/30/27" : i == 32 ? "05/17/70" : "x";
    text += i % 2 ? "\r\n" : "\n";
  }
  WriteFile(node_dir_ / "DOOR.SYS", text);
  NodeAccount account;
  account.expiry_date = "from the user record";
  EXPECT_EQ(ReadNodeDoorSys(Locate(kWildcat4), account, reporter_).graphics, GraphicsMode::kRip);
  EXPECT_EQ(account.expiry_date, "from the user record");
  EXPECT_EQ(account.birth_date, "05/17/70");
  ReadNodeDoorSys(Locate(kWildcat3), account, reporter_);
  EXPECT_EQ(account.expiry_date, "06/30/27");
}

TEST_F(WildcatNodeTest, ShortDoorSysLeavesTheDatesEmpty) {
  WriteFile(node_dir_ / "door.sys", NumberedLines(19));
  NodeAccount account;
  EXPECT_EQ(ReadNodeDoorSys(Locate(kGenericBbs), account, reporter_).graphics,
            GraphicsMode::kUnchanged);
  EXPECT_EQ(account.expiry_date, "");
  EXPECT_EQ(account.birth_date, "");
}

// The door.sys, USERINFO.DAT and SYSINFO.DAT errors give the full DOS path, but the user record is
// named without its directory. SYSINFO.DAT is read first, so it has to exist before the missing
// USERREC.BIN can be reported.
TEST_F(WildcatNodeTest, MissingFilesEndTheVisitNamingThem) {
  NodeAccount account;
  EXPECT_EQ(FatalFor([&] { ReadNodeDoorSys(Locate(kWildcat3), account, reporter_); }),
            "C:\\WC\\wcwork\\node12\\door.sys");
  EXPECT_EQ(FatalFor([&] { ReadNodeFiles(Locate(kWildcat3), account, today_, reporter_); }),
            "C:\\WC\\wcwork\\node12\\USERINFO.DAT");
  EXPECT_EQ(FatalFor([&] { ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_); }),
            "C:\\WC\\wcwork\\node12\\SYSINFO.DAT");
  WriteFile(node_dir_ / "SYSINFO.DAT", NumberedLines(19));
  EXPECT_EQ(FatalFor([&] { ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_); }),
            "USERREC.BIN");
}

// One byte less than a record is already refused; no partly filled record reaches the account.
TEST_F(WildcatNodeTest, UserRecordShorterThanOneRecordIsFatal) {
  WriteFile(node_dir_ / "SYSINFO.DAT", NumberedLines(19));
  WriteFile(node_dir_ / "USERREC.BIN", UserRecBytes(40000, kUserRecordSize - 1));
  NodeAccount account;
  EXPECT_EQ(FatalFor([&] { ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_); }),
            "USERREC.BIN");
}

// A door.sys of 200 GB (nearly all holes) is read no further than its first megabyte, where
// its lines are: it once took memory for the whole file, and a sparse one ended the visit.
TEST_F(WildcatNodeTest, AHugeDoorSysIsReadOnlyUpToItsLimit) {
  std::string text;
  for (int i = 1; i <= 32; ++i) text += (i == 20 ? "GR" : i == 32 ? "05/17/70" : "x") + std::string("\r\n");
  WriteFile(node_dir_ / "door.sys", text);
  // The added bytes read as zeros after the 32 lines. The constant is widened first because 200
  // shifted left by 30 does not fit a 32-bit int.
  fs::resize_file(node_dir_ / "door.sys", std::uintmax_t{200} << 30);
  NodeAccount account;
  EXPECT_EQ(ReadNodeDoorSys(Locate(kWildcat3), account, reporter_).graphics, GraphicsMode::kAnsi);
  EXPECT_EQ(account.birth_date, "05/17/70");
}

// The door carries what follows the record through its rewrite, so it reads the whole file;
// a file far larger than a node's record is refused instead of read into memory.
TEST_F(WildcatNodeTest, AUserRecordFileAboveItsLimitIsFatal) {
  WriteFile(node_dir_ / "SYSINFO.DAT", NumberedLines(19));
  WriteFile(node_dir_ / "USERREC.BIN", UserRecBytes(40000));
  // 1048577 bytes, the smallest size that is refused. Growing the file keeps the record at its
  // start.
  fs::resize_file(node_dir_ / "USERREC.BIN", (1u << 20) + 1);
  NodeAccount account;
  EXPECT_EQ(FatalFor([&] { ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_); }),
            "USERREC.BIN");
  // Exactly 1048576 bytes is still accepted, and the profile shows that the record at the front
  // was read.
  fs::resize_file(node_dir_ / "USERREC.BIN", 1u << 20);
  ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_);
  EXPECT_EQ(account.profile, "PLATINUM-C");
}

TEST_F(WildcatNodeTest, Wildcat3UserInfoRoundTrip) {
  std::string text = NumberedLines(20, "\n");
  text.replace(text.find("node line 12\n"), 13, "SUPER-USER-PROFILE\n");
  WriteFile(node_dir_ / "userinfo.dat", text);
  NodeAccount account;
  NodeLocation node = Locate(kWildcat3);
  ReadNodeFiles(node, account, today_, reporter_);
  EXPECT_EQ(account.profile, "SUPER-USER-PROFILE");
  EXPECT_EQ(account.short_profile, "SUPER-USER");
  EXPECT_FALSE(account.user_record.has_value());
  account.Line(kUserInfoMinutesLine) = "95";
  WriteNodeFiles(node, account, reporter_);
  // Rewritten under the existing name, with 19 lines in CR LF and no temporary file left.
  std::string want = NumberedLines(19);
  // Only the 11 characters of the old text are replaced, so the CR LF after them stays.
  want.replace(want.find("node line 8\r\n"), 11, "95");
  want.replace(want.find("node line 12\r\n"), 12, "SUPER-USER-PROFILE");
  EXPECT_EQ(ReadFile(node_dir_ / "userinfo.dat"), want);
  // The file keeps its lower case name although the door calls it USERINFO.DAT. The count below
  // proves that this is the sole entry.
  EXPECT_EQ(fs::directory_iterator(node_dir_)->path().filename(), "userinfo.dat");
  EXPECT_EQ(std::distance(fs::directory_iterator(node_dir_), fs::directory_iterator()), 1);
}

TEST_F(WildcatNodeTest, Wildcat3UserInfoWithFiveLinesIsPaddedToNineteen) {
  WriteFile(node_dir_ / "USERINFO.DAT", NumberedLines(5));
  NodeAccount account;
  NodeLocation node = Locate(kWildcat3);
  ReadNodeFiles(node, account, today_, reporter_);
  EXPECT_EQ(account.profile, "");
  WriteNodeFiles(node, account, reporter_);
  std::string want = NumberedLines(5);
  for (int i = 0; i < 14; ++i) want += "\r\n";
  EXPECT_EQ(ReadFile(node_dir_ / "USERINFO.DAT"), want);
}

// The record file has 23 bytes after the record, and they must survive each rewrite along with the
// bytes of the record that the account does not interpret.
TEST_F(WildcatNodeTest, Wildcat4WriteBackChangesOnlyTheTouchedLineAndNoRecordByte) {
  const std::string sysinfo = NumberedLines(19);
  const std::string userrec = UserRecBytes(DayNumber(1, 7, 2027), kUserRecordSize + 23);
  WriteFile(node_dir_ / "SYSINFO.DAT", sysinfo);
  WriteFile(node_dir_ / "USERREC.BIN", userrec);
  NodeAccount account;
  NodeLocation node = Locate(kWildcat4);
  ReadNodeFiles(node, account, today_, reporter_);
  EXPECT_EQ(account.profile, "PLATINUM-C");
  EXPECT_EQ(account.short_profile, "PLATINUM-C");
  EXPECT_EQ(account.expiry_date, "07/01/27");
  // An upgrade that changes only the minutes.
  account.Line(kSysInfoMinutesLine) = "120";
  WriteNodeFiles(node, account, reporter_);
  EXPECT_EQ(ReadFile(node_dir_ / "USERREC.BIN"), userrec);
  std::string want = sysinfo;
  want.replace(want.find("node line 6\r\n"), 11, "120");
  EXPECT_EQ(ReadFile(node_dir_ / "SYSINFO.DAT"), want);
  // A changed field is written at its offset and nothing else moves.
  account.user_record->SetBillingCredits(777);
  WriteNodeFiles(node, account, reporter_);
  std::string after = ReadFile(node_dir_ / "USERREC.BIN");
  ASSERT_EQ(after.size(), userrec.size());
  // Every byte outside the four of the credits field is compared, the tail included. ASSERT stops
  // at the first difference instead of reporting thousands.
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i < kUserBillingCreditsOffset || i >= kUserBillingCreditsOffset + 4) {
      ASSERT_EQ(after[i], userrec[i]) << "byte " << i;
    }
  }
  // 777 is 3 x 256 + 9, so the first byte of the field is 9: the number is stored low byte first.
  EXPECT_EQ(static_cast<uint8_t>(after[kUserBillingCreditsOffset]), 777 % 256);
}

// Covers a record without a date and one whose date is before today; both give today's date. The
// account is new in each pass, so the first result cannot satisfy the second check.
TEST_F(WildcatNodeTest, Wildcat4ExpiryThatMakesNoSenseBecomesToday) {
  WriteFile(node_dir_ / "SYSINFO.DAT", NumberedLines(19));
  for (uint16_t expiry : {kNoDate, DayNumber(31, 12, 2025)}) {
    WriteFile(node_dir_ / "USERREC.BIN", UserRecBytes(expiry));
    NodeAccount account;
    ReadNodeFiles(Locate(kWildcat4), account, today_, reporter_);
    EXPECT_EQ(account.expiry_date, "12/22/26") << expiry;
  }
}

// The user record disappears between reading and writing. The writer has to find that out before
// it replaces SYSINFO.DAT, or the two files would disagree about the caller.
TEST_F(WildcatNodeTest, MissingUserRecordStopsTheWriteBeforeAnythingChanges) {
  WriteFile(node_dir_ / "SYSINFO.DAT", NumberedLines(19));
  WriteFile(node_dir_ / "USERREC.BIN", UserRecBytes(40000));
  NodeAccount account;
  NodeLocation node = Locate(kWildcat4);
  ReadNodeFiles(node, account, today_, reporter_);
  fs::remove(node_dir_ / "USERREC.BIN");
  account.Line(kSysInfoMinutesLine) = "999";
  EXPECT_EQ(FatalFor([&] { WriteNodeFiles(node, account, reporter_); }), "USERREC.BIN");
  EXPECT_EQ(ReadFile(node_dir_ / "SYSINFO.DAT"), NumberedLines(19));
}

// The kind is generic in lower case too. The directory has no files at all, so any attempt to read
// would be fatal, and an empty directory afterwards rules out a leftover temporary file.
TEST_F(WildcatNodeTest, GenericBbsReadsAndWritesNothing) {
  NodeAccount account;
  account.Line(1) = "would be written";
  ReadNodeFiles(Locate(kGenericBbs), account, today_, reporter_);  // no fatal error
  EXPECT_EQ(account.Line(1), "would be written");
  WriteNodeFiles(Locate('g'), account, reporter_);
  EXPECT_TRUE(fs::is_empty(node_dir_));
}

TEST_F(WildcatNodeTest, RewriteThatFailsMidwayLeavesTheOldFile) {
  const std::string old_text = NumberedLines(19);
  WriteFile(node_dir_ / "USERINFO.DAT", old_text);
  NodeAccount account;
  NodeLocation node = Locate(kWildcat3);
  ReadNodeFiles(node, account, today_, reporter_);
  account.Line(1) = std::string(250, 'n');  // the new file is longer than the old one
  // In a child process whose writes stop at 100 bytes, as on a full disk.
  EXPECT_EXIT(
      {
        paxly::testing::LimitFileSize(100);
        try {
          WriteNodeFiles(node, account, reporter_);
        } catch (const FatalSeen& seen) {
          // Code 7 needs a fatal error that names the right file. Another name gives 1 and a write
          // that succeeds gives 0, so neither can pass.
          std::exit(seen.file == "USERINFO.DAT" ? 7 : 1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
  // The child had its own memory but worked in the same directory, so its effect is visible here:
  // the old text is intact and the unfinished temporary file is gone.
  EXPECT_EQ(ReadFile(node_dir_ / "USERINFO.DAT"), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(node_dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace paxly
