#include "door/screen/door_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "door/screen/door_fixture.h"
#include "door/screen/file_size_limit.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
using paxly::testing::DoorFixture;

// A file that cannot be opened reads as an empty string; binary mode keeps the CR LF pairs the
// tests compare.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Holds `path` the way another node appending to it would.
std::optional<SharedFile> HoldLike(const fs::path& path) {
  // Same access and sharing as in OpenShared, so its open is refused for as long as the returned
  // object is kept.
  OpenResult held = SharedFile::Open(
      path, {Access::kAppend, Sharing::kDenyWrite, Creation::kCreateIfMissing,
             NewFileMode::kDefault});
  EXPECT_EQ(held.status, OpenStatus::kOpened);
  return std::move(held.file);
}

// Headless, so that the retry and error texts also go to console_ as messages, which the tests
// count.
class DoorServicesTest : public DoorFixture {
 protected:
  DoorServicesTest() : DoorFixture({2026, 12, 22, 2, 10, 0, 0, 0}, /*headless=*/true) {}
};

TEST_F(DoorServicesTest, LogEntriesGoToTheNodesLog) {
  services_.LogActivity("[=====]", false);
  services_.LogActivity("MAIN MENU", true);
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")), "[=====]\r\n          * MAIN MENU\r\n");
  EXPECT_EQ(fs::status(DoorFile("GUESTLOG.007")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The log name is built anew for each entry, so the next one goes to the new node's file.
  services_.SetNodeId("123");
  services_.LogActivity("Paged the SysOp", true);
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.123")), "          * Paged the SysOp\r\n");
}

// Entries carry names and texts from files; their control characters reach the log as
// blanks, and only the line end ends a line.
TEST_F(DoorServicesTest, ControlCharactersOfAnEntryAreLoggedAsBlanks) {
  // ESC, BEL, CR and LF each become one blank: the two blanks after Games were the text's own line
  // end, and the real one follows them.
  services_.LogActivity("Selected Category: \x1b]0;x\x07Games\r\n", true);
  services_.LogActivity("JOHN\x1b[2J\x7f", false);
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")),
            "          * Selected Category:  ]0;x Games  \r\nJOHN [2J \r\n");
}

TEST_F(DoorServicesTest, AnExistingLogIsAppendedToWhateverTheCaseOfItsName) {
  { std::ofstream(DoorFile("guestlog.007"), std::ios::binary) << "old\r\n"; }
  services_.LogActivity("new", false);
  EXPECT_EQ(ReadFile(DoorFile("guestlog.007")), "old\r\nnew\r\n");
  EXPECT_FALSE(fs::exists(DoorFile("GUESTLOG.007")));
}

// Whether this process has a descriptor open on `path`.
bool HoldsDescriptorOn(const fs::path& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// The log is held open between entries; whatever the sysop does to it during the visit,
// the next entry goes to the file its name denotes then, and no entry is lost.
TEST_F(DoorServicesTest, AnEntryGoesToTheFileTheLogsNameDenotesNow) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& log)> change;
    std::string now_at_name;  // the log's name after the second entry
    std::string elsewhere;    // GUESTLOG.OLD then
  };
  const std::vector<Case> cases = {
      {"removed", [](const fs::path& log) { fs::remove(log); }, "second\r\n", ""},
      {"renamed away, as a rotation does",
       [this](const fs::path& log) { fs::rename(log, DoorFile("GUESTLOG.OLD")); }, "second\r\n",
       "first\r\n"},
      {"replaced by a file renamed over it",
       [this](const fs::path& log) {
         { std::ofstream(DoorFile("new.tmp"), std::ios::binary) << "kept\r\n"; }
         fs::rename(DoorFile("new.tmp"), log);
       },
       "kept\r\nsecond\r\n", ""},
      {"emptied in place", [](const fs::path& log) { fs::resize_file(log, 0); }, "second\r\n",
       ""},
      {"left alone", [](const fs::path&) {}, "first\r\nsecond\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(DoorFile("GUESTLOG.OLD"));
    fs::remove(DoorFile("GUESTLOG.007"));
    services_.LogActivity("first", false);
    ASSERT_TRUE(HoldsDescriptorOn(DoorFile("GUESTLOG.007")));  // else the case shows nothing
    c.change(DoorFile("GUESTLOG.007"));
    services_.LogActivity("second", false);
    EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")), c.now_at_name);
    EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.OLD")), c.elsewhere);
  }
  // A new spelling of the name is the same log, found as any other name is.
  fs::rename(DoorFile("GUESTLOG.007"), DoorFile("guestlog.007"));
  services_.LogActivity("third", false);
  EXPECT_EQ(ReadFile(DoorFile("guestlog.007")), "first\r\nsecond\r\nthird\r\n");
  EXPECT_FALSE(fs::exists(DoorFile("GUESTLOG.007")));
}

// An entry that does not fit (a full disk) on the log already open is taken back out: the
// file stays whole, the sysop is told, and the next entry that fits lands after the last
// whole one.
TEST_F(DoorServicesTest, AnEntryThatCannotBeWrittenWholeLeavesTheOpenLogWhole) {
  services_.LogActivity("first", false);
  ASSERT_TRUE(HoldsDescriptorOn(DoorFile("GUESTLOG.007")));
  EXPECT_EXIT(
      {
        paxly::testing::LimitFileSize(40);
        services_.LogActivity(std::string(200, 'x'), false);
        const bool told = console_.Messages().size() == 1 &&
                          console_.Messages()[0].find("GUESTLOG.007") != std::string::npos;
        const bool whole = ReadFile(DoorFile("GUESTLOG.007")) == "first\r\n";
        services_.LogActivity("next", false);
        std::exit(told && whole ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")), "first\r\nnext\r\n");
}

// The log held open for the visit is the door's alone: a program the door starts (the
// protocol driver, the delivery command, the sysop's shell) does not get it, even when
// started by a plain fork and exec that closes nothing.
TEST_F(DoorServicesTest, TheOpenLogIsNotInheritedByAProgramTheDoorStarts) {
  services_.LogActivity("first", false);
  ASSERT_TRUE(HoldsDescriptorOn(DoorFile("GUESTLOG.007")));
  FILE* child = popen("ls -l /proc/$$/fd/", "r");
  ASSERT_NE(child, nullptr);
  std::string listed;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, child) != nullptr) listed += buffer;
  ASSERT_EQ(pclose(child), 0);
  EXPECT_NE(listed.find("pipe:"), std::string::npos) << listed;  // the listing did run
  EXPECT_EQ(listed.find("GUESTLOG"), std::string::npos) << listed;
}

// A clock that lets the other node's hold go after `release_after`.
class ReleasingClock : public FakeClock {
 public:
  ReleasingClock(std::optional<SharedFile>& held, std::chrono::milliseconds release_after)
      : held_(held), release_after_(release_after) {}
  // The time moves first and the hold is dropped after it, so an open tried right after this Sleep
  // can already succeed.
  void Sleep(std::chrono::milliseconds duration) override {
    FakeClock::Sleep(duration);
    if (held_ && Monotonic() >= release_after_) held_.reset();
  }

 private:
  std::optional<SharedFile>& held_;
  std::chrono::milliseconds release_after_;
};

TEST_F(DoorServicesTest, LockRetryCountsWhileAnotherNodeHoldsTheFile) {
  std::optional<SharedFile> held = HoldLike(DoorFile("PAXLY.LOG"));
  // Attempt n is shown from 2(n-1) seconds on, so nine seconds falls into the fifth, which would
  // last from 8 to 10.
  ReleasingClock clock(held, std::chrono::seconds(9));
  Calendar calendar(clock);
  // DoorServices takes its wait clock from the calendar; services_ would wait on clock_, which
  // does not release the hold.
  DoorServices services(screen_, calendar, "7");
  io_.MoveCursor(1, 19);
  io_.SendText("door text on row 19");
  const std::string row_before = RowText(19, 1, 20);

  SharedFile file = services.OpenShared("paxly.log");
  file.Append(std::string_view("entry\r\n"));
  file.Close();

  EXPECT_EQ(ReadFile(DoorFile("PAXLY.LOG")), "entry\r\n");
  EXPECT_EQ(console_.Messages(), (std::vector<std::string>{"LOCK RETRY 1", "LOCK RETRY 2",
                                                            "LOCK RETRY 3", "LOCK RETRY 4",
                                                            "LOCK RETRY 5"}));
  EXPECT_LT(clock.Monotonic(), std::chrono::seconds(10));  // taken as soon as it was free
  EXPECT_EQ(RowText(19, 1, 20), row_before);  // the counter is gone again
  EXPECT_EQ(Sent().find("LOCK RETRY"), std::string::npos);  // and never reached the caller
}

// Each entry still takes the log's lock, though the log stays open: one who holds it (a
// reader, a second door on a node without its lock file) is waited for, as at an open.
TEST_F(DoorServicesTest, AnEntryWaitsForTheLockOfTheLogItHoldsOpen) {
  std::optional<SharedFile> held;
  ReleasingClock clock(held, std::chrono::seconds(5));
  Calendar calendar(clock);
  DoorServices services(screen_, calendar, "7");
  services.LogActivity("first", false);
  held = HoldLike(DoorFile("GUESTLOG.007"));
  services.LogActivity("second", false);
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")), "first\r\nsecond\r\n");
  EXPECT_EQ(console_.Messages(),
            (std::vector<std::string>{"LOCK RETRY 1", "LOCK RETRY 2", "LOCK RETRY 3"}));
  EXPECT_FALSE(held.has_value());  // written only once it was free
}

TEST_F(DoorServicesTest, LockRetryShowsOnTheLocalConsoleAtRow19) {
  std::optional<SharedFile> held = HoldLike(DoorFile("PAXLY.LOG"));
  // Look at the console while the third attempt is shown.
  class PeekingClock : public FakeClock {
   public:
    PeekingClock(LocalScreen& screen, std::optional<SharedFile>& held) : screen_(screen), held_(held) {}
    void Sleep(std::chrono::milliseconds duration) override {
      FakeClock::Sleep(duration);
      // Five seconds lies within the third attempt, shown from 4 to 6. Dropping the hold
      // afterwards also keeps a later Sleep from adding to seen.
      if (held_ && Monotonic() >= std::chrono::seconds(5)) {
        for (int c = 1; c <= 20; ++c) seen += static_cast<char>(screen_.At(c, 19).glyph);
        attribute = screen_.At(1, 19).attribute;
        held_.reset();
      }
    }
    std::string seen;
    int attribute = -1;

   private:
    LocalScreen& screen_;
    std::optional<SharedFile>& held_;
  } clock(local_, held);
  Calendar calendar(clock);
  DoorServices services(screen_, calendar, "7");
  services.OpenShared("PAXLY.LOG").Close();
  // The text takes 12 of the 20 cells read; the other eight were blank before.
  EXPECT_EQ(clock.seen, "LOCK RETRY 3        ");
  EXPECT_EQ(clock.attribute, 0x70);
}

TEST_F(DoorServicesTest, GivesUpAfterFiftyAttemptsWithTheFatalBox) {
  std::optional<SharedFile> held = HoldLike(DoorFile("PAXLY.LOG"));
  try {
    services_.OpenShared("PAXLY.LOG");
    FAIL() << "returned";
  } catch (const DoorExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  ASSERT_GE(console_.Messages().size(), 50u);
  EXPECT_EQ(console_.Messages()[49], "LOCK RETRY 50");
  EXPECT_EQ(std::count_if(console_.Messages().begin(), console_.Messages().end(),
                          [](const std::string& m) { return m.starts_with("LOCK RETRY"); }),
            50);
  EXPECT_GE(clock_.Monotonic(), std::chrono::seconds(100));
  EXPECT_LT(clock_.Monotonic(), std::chrono::seconds(110));
  EXPECT_EQ(RowText(10, 23, 53), " ERROR!! can not find the file!");
  EXPECT_EQ(RowText(11, 36, 44), "PAXLY.LOG");  // centred on column 40
  EXPECT_EQ(RowText(12, 23, 50), "    Please inform the SysOp!");
  EXPECT_EQ(RowText(9, 10, 10) + RowText(9, 70, 70), "\xDA\xBF");
  EXPECT_EQ(AttrAt(36, 11), 0x8F);  // blinking white
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")),
            "          * Critical Error during access/creation of file: PAXLY.LOG\r\n");
  // Where on this system it was looked for: for the sysop alone, below the box and among the
  // console messages.
  const std::string looked_for = "looked for " + DoorFile("PAXLY.LOG").string();
  EXPECT_NE(RowText(15, 1, 80).find(looked_for), std::string::npos) << RowText(15, 1, 80);
  EXPECT_EQ(console_.Messages().back(),
            "Critical Error during access/creation of file: PAXLY.LOG (" + looked_for + ")");
}

// The first failure names the log itself and must not create it; the second names another file and
// does.
TEST_F(DoorServicesTest, FatalErrorOnTheLogItselfLogsNothing) {
  EXPECT_THROW(services_.FatalFileError("GUESTLOG.007"), DoorExit);
  EXPECT_FALSE(fs::exists(DoorFile("GUESTLOG.007")));
  EXPECT_THROW(services_.FatalFileError("SYSTEM.CFG"), DoorExit);
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")),
            "          * Critical Error during access/creation of file: SYSTEM.CFG\r\n");
  EXPECT_GE(clock_.Monotonic(), std::chrono::seconds(10));  // five seconds each
}

TEST_F(DoorServicesTest, PermissionDeniedIsNamedAsSuchWithoutLockRetries) {
  EXPECT_THROW(services_.FatalPermissionDenied("SYSOP.CHG"), DoorExit);
  EXPECT_EQ(RowText(10, 23, 52), " ERROR!! permission denied for");
  EXPECT_EQ(RowText(11, 36, 44), "SYSOP.CHG");
  EXPECT_EQ(ReadFile(DoorFile("GUESTLOG.007")),
            "          * Critical Error during access/creation of file: SYSOP.CHG"
            " (permission denied)\r\n");
  for (const std::string& message : console_.Messages()) {
    EXPECT_FALSE(message.starts_with("LOCK RETRY")) << message;
  }
}

TEST_F(DoorServicesTest, AFileThatCannotBeCreatedIsAnIoError) {
  // OpenShared asks for creation, so a missing directory takes the FileIoError branch and no box
  // is drawn.
  EXPECT_THROW(services_.OpenShared("NOSUCHDIR\\PAXLY.LOG"), FileIoError);
}


TEST_F(DoorServicesTest, OpenLockedWaitsForAnyAccessAndNeedsAnExistingFile) {
  const OpenOptions read_write{Access::kReadWrite, Sharing::kDenyWrite, Creation::kOpenExisting,
                               NewFileMode::kDefault};
  { std::ofstream(DoorFile("ITEMS_A.DAT"), std::ios::binary) << "abc"; }
  SharedFile file = services_.OpenLocked("items_a.dat", read_write);
  EXPECT_EQ(file.Size(), 3);
  file.Close();
  EXPECT_THROW(services_.OpenLocked("ITEMS_B.DAT", read_write), DoorExit);
  // Eleven characters: 40 - 5 puts the first in column 35.
  EXPECT_EQ(RowText(11, 35, 45), "ITEMS_B.DAT");
}

}  // namespace
}  // namespace paxly
