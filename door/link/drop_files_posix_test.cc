// Drop files that are there but cannot be read: not a regular file, no permission; and the
// paths the messages show. Also a help file that is a FIFO.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/test_temp_dir.h"
#include "door/link/drop_files.h"
#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using testing::DoorFixture;

class DropFileOpenTest : public ::testing::Test {
 protected:
  DropFileOpenTest() { std::filesystem::create_directory(dir_ / "Bbs"); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void Config(const std::string& keyword, const std::string& drop_path = "C:\\BBS") {
    Write("door.cfg", keyword + "\r\n" + drop_path + "\r\nSam Sysop\r\nThe BBS\r\n0\r\n");
  }
  // The first message of ReadDoorConfig, which must end the visit.
  std::string FirstMessage() {
    DoorFixture f{true, {{"PAXLY_DRIVE_C", dir_.path().string()}}, dir_.path()};
    EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(*f.io, {"door.cfg"}); }));
    const auto messages = f.console.Messages();
    return messages.empty() ? "(no message)" : messages.front();
  }
  testing::TempDir dir_;
};

// A FIFO in a drop file's place would hold the door in open() until someone wrote to it; a
// directory was reported as missing. Both are refused at once, saying why.
TEST_F(DropFileOpenTest, AnythingButARegularFileIsRefusedAtOnceNamingIt) {
  Config("GAP");
  ASSERT_EQ(0, ::mkfifo((dir_ / "Bbs" / "DOOR.SYS").c_str(), 0600));
  EXPECT_EQ("\xFE ERROR opening file:  C:\\BBS\\DOOR.SYS! (not a regular file) (looked for " +
                (dir_ / "Bbs" / "DOOR.SYS").string() + ")",
            FirstMessage());

  Config("PCB");
  std::filesystem::create_directory(dir_ / "Bbs" / "PCBOARD.SYS");
  EXPECT_EQ("\xFE ERROR opening file:  C:\\BBS\\PCBOARD.SYS! (not a regular file) (looked for " +
                (dir_ / "Bbs" / "PCBOARD.SYS").string() + ")",
            FirstMessage());

  ASSERT_EQ(0, ::mkfifo((dir_ / "fifo.cfg").c_str(), 0600));
  DoorFixture f{true, {}, dir_.path()};
  EXPECT_TRUE(DoorFixture::Ends([&] { ReadDoorConfig(*f.io, {"fifo.cfg"}); }));
  EXPECT_EQ("\xFE ERROR: Unable to open file 'fifo.cfg'! (not a regular file)",
            f.console.Messages().at(0));
}

// A help file is shown line by line as it is read: a FIFO in its place would hold the door
// until someone wrote to it. It is not shown, as for a directory.
TEST_F(DropFileOpenTest, AHelpFileThatIsAFifoIsNotShown) {
  ASSERT_EQ(0, ::mkfifo((dir_ / "MAIN.HLP").c_str(), 0600));
  DoorFixture f{true, {}, dir_.path()};
  EXPECT_EQ(5, f.io->ShowTextFile("MAIN.HLP", true));
}

// Tests run as root, who may read anything: the child that reads gives up root first.
TEST_F(DropFileOpenTest, ADropFileThatMayNotBeReadIsNotReportedMissing) {
  Config("GAP");
  Write("Bbs/DOOR.SYS", "COM1:\r\n");
  std::filesystem::permissions(dir_ / "Bbs" / "DOOR.SYS", std::filesystem::perms::none);
  EXPECT_EXIT(
      {
        if (::getuid() == 0 && ::setuid(65534) != 0) _exit(3);
        std::fputs(FirstMessage().c_str(), stderr);
        _exit(0);
      },
      ::testing::ExitedWithCode(0),
      "ERROR opening file:  C:.BBS.DOOR.SYS! .Permission denied.");
}

// A drop path written for this system gets its backslash appended like any other; messages
// show one kind of separator, and never two in a row. A DOS path is shown in capitals and
// followed by the path looked for on this system; a path of this system is shown as it is,
// the only form in which it exists (upper-cased, it names nothing).
TEST_F(DropFileOpenTest, MessagesShowTheDropPathWithOneKindOfSeparator) {
  struct Case {
    std::string drop_path;
    std::string shown;
    std::string looked_for;
  };
  const std::string unix_path = dir_.path().string() + "/nothing/";
  const std::string in_bbs = " (looked for " + (dir_ / "Bbs" / "DOOR.SYS").string() + ")";
  for (const Case& c : {Case{"C:\\BBS", "C:\\BBS\\", in_bbs}, Case{"C:\\BBS\\\\", "C:\\BBS\\", in_bbs},
                        Case{"C:\\bbs/", "C:/BBS/", in_bbs}, Case{unix_path, unix_path, ""}}) {
    SCOPED_TRACE(c.drop_path);
    Config("GAP", c.drop_path);
    EXPECT_EQ("\xFE ERROR: " + c.shown + "DOOR.SYS not found!" + c.looked_for, FirstMessage());
  }
}

}  // namespace
}  // namespace paxly
