#include "door/record/batch_file.h"

#include <gtest/gtest.h>

#include "door/record/record_fixture.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The values follow the order of BatchFileFacts' fields, so a field inserted there shifts them.
// The user name's trailing blanks are deliberate input for the trimming.
BatchFileFacts Facts() {
  return {"7", "C:\\WC\\", "12", "3", "John Doe  ", "SYSOP JOE", "Joe Sysop", "/srv/paxly"};
}

TEST(BatchFileText, PostsBothFilesThenDeletesThem) {
  EXPECT_EQ(BatchFileText(Facts()),
            "C:\r\n"
            "cd C:\\WC\r\n"
            "POSTMSTR /I:RECEIPT.7 /C:12 /T:JOHN DOE /F:SYSOP JOE /S:Your Receipt /P /X\r\n"
            "POSTMSTR /I:LASTCHG.7 /C:3 /T:SYSOP JOE /F:Paxly /S:New Charge /P /X\r\n"
            "DEL LASTCHG.7\r\n"
            "DEL RECEIPT.7\r\n"
            "CD /srv/paxly\r\n");
}

TEST(BatchFileText, EdgeCases) {
  struct Case {
    const char* what;
    // Each case edits its own copy of Facts(), so no change reaches the next case.
    void (*change)(BatchFileFacts&);
    const char* expected;
  };
  const Case cases[] = {
      {"both conferences N: nothing posted, both files deleted",
       [](BatchFileFacts& f) { f.receipt_conference = f.lastchg_conference = "N"; },
       "C:\r\ncd C:\\WC\r\nDEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD /srv/paxly\r\n"},
      {"a lower-case n is a conference",
       [](BatchFileFacts& f) { f.receipt_conference = "n"; f.lastchg_conference = "N"; },
       "C:\r\ncd C:\\WC\r\n"
       "POSTMSTR /I:RECEIPT.7 /C:n /T:JOHN DOE /F:SYSOP JOE /S:Your Receipt /P /X\r\n"
       "DEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD /srv/paxly\r\n"},
      {"no drive letter: no drive line",
       [](BatchFileFacts& f) {
         f.wildcat_home = "\\WC\\";
         f.receipt_conference = f.lastchg_conference = "N";
       },
       "cd \\WC\r\nDEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD /srv/paxly\r\n"},
      {"empty LastchgName: the sysop's name upper-cased, an empty /F:",
       [](BatchFileFacts& f) { f.lastchg_name = "   "; },
       "C:\r\ncd C:\\WC\r\n"
       "POSTMSTR /I:RECEIPT.7 /C:12 /T:JOHN DOE /F: /S:Your Receipt /P /X\r\n"
       "POSTMSTR /I:LASTCHG.7 /C:3 /T:JOE SYSOP /F:Paxly /S:New Charge /P /X\r\n"
       "DEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD /srv/paxly\r\n"},
      {"batch metacharacters in the caller's name are dropped",
       [](BatchFileFacts& f) {
         // Dropping "&" leaves the blanks on both its sides, hence the two in "BOB  DEL", and
         // "*.*|x>nul" shrinks to ".XNUL".
         f.user_name = "Bob & del *.*|x>nul %PATH% ^\"O'Neil\" <y";
         f.lastchg_conference = "N";
       },
       "C:\r\ncd C:\\WC\r\n"
       "POSTMSTR /I:RECEIPT.7 /C:12 /T:BOB  DEL .XNUL PATH O'NEIL Y /F:SYSOP JOE "
       "/S:Your Receipt /P /X\r\n"
       "DEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD /srv/paxly\r\n"},
  };
  for (const Case& c : cases) {
    BatchFileFacts facts = Facts();
    c.change(facts);
    EXPECT_EQ(BatchFileText(facts), c.expected) << c.what;
  }
}

TEST(BatchSafeName, KeepsOnlyCharactersNoCommandLineReadsAsSyntax) {
  EXPECT_EQ(BatchSafeName("mary-jo o'hara_jr. 2nd"), "MARY-JO O'HARA_JR. 2ND");
  // Line breaks must go, as one inside the name would start a new command in the batch.
  EXPECT_EQ(BatchSafeName("a\r\nb\x1A\xE1"), "AB");
  EXPECT_EQ(BatchSafeName("x (y) !z! @w,;="), "X Y Z W");
}

class WriteBatchFileTest : public testing::RecordFixture {};

TEST_F(WriteBatchFileTest, OverwritesTheNodesFileOwnerOnlyAndLogsIt) {
  records_.system.ReceiptConference = "N";
  records_.system.LastchgConference = "N";
  WriteFile(DoorFile("BATCH7.BAT"), "old commands of a longer earlier batch file\r\n");
  WriteBatchFile(store_);
  const std::string text = DoorText("BATCH7.BAT");
  // The door's directory is the directory drive C: is mapped to, so a DOS board gets "C:\\".
  EXPECT_EQ(text, "C:\r\ncd C:\\WC\r\nDEL LASTCHG.7\r\nDEL RECEIPT.7\r\nCD C:\\\r\n");
  EXPECT_FALSE(std::filesystem::exists(DoorFile("batch7.bat")));

  std::filesystem::remove(DoorFile("BATCH7.BAT"));
  WriteBatchFile(store_);
  EXPECT_EQ(std::filesystem::status(DoorFile("batch7.bat")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(ReadFile(DoorFile("GUESTLOG.007")).find("* Created BATCH7.BAT"), std::string::npos);
}

}  // namespace
}  // namespace paxly
