// Node locks between open files of one process and between two processes; files that are
// not regular files.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "common/atomic_file.h"
#include "common/shared_file.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using testing::TempDir;
using testing::WriteBytes;

std::string ReadName(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = testing::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

OpenOptions Options(Access access, Sharing sharing = Sharing::kDenyWrite,
                    Creation creation = Creation::kOpenExisting) {
  OpenOptions options;
  options.access = access;
  options.sharing = sharing;
  options.creation = creation;
  return options;
}

TEST(SharedFileTest, ReadersShareWritersAndAppendersExclude) {
  TempDir dir;
  const auto path = dir / "CODES.DAT";
  WriteBytes(path, {1, 2, 3});
  struct Case {
    Access held;
    Sharing held_sharing;
    Access wanted;
    Sharing wanted_sharing;
    OpenStatus expected;
  };
  const Case cases[] = {
      {Access::kRead, Sharing::kDenyWrite, Access::kRead, Sharing::kDenyWrite, OpenStatus::kOpened},
      {Access::kRead, Sharing::kDenyWrite, Access::kReadWrite, Sharing::kDenyWrite,
       OpenStatus::kHeldByAnotherNode},
      {Access::kReadWrite, Sharing::kDenyWrite, Access::kRead, Sharing::kDenyWrite,
       OpenStatus::kHeldByAnotherNode},
      {Access::kAppend, Sharing::kDenyWrite, Access::kAppend, Sharing::kDenyWrite,
       OpenStatus::kHeldByAnotherNode},
      {Access::kReadWrite, Sharing::kDenyWrite, Access::kRead, Sharing::kNone, OpenStatus::kOpened},
      {Access::kReadWrite, Sharing::kNone, Access::kReadWrite, Sharing::kDenyWrite,
       OpenStatus::kOpened},
  };
  for (const Case& c : cases) {
    auto held = SharedFile::Open(path, Options(c.held, c.held_sharing));
    ASSERT_EQ(OpenStatus::kOpened, held.status);
    auto wanted = SharedFile::Open(path, Options(c.wanted, c.wanted_sharing));
    EXPECT_EQ(c.expected, wanted.status)
        << static_cast<int>(c.held) << " then " << static_cast<int>(c.wanted);
    held.file->Close();
    wanted.file.reset();
    const auto again = SharedFile::Open(path, Options(c.wanted));
    EXPECT_EQ(OpenStatus::kOpened, again.status) << again.reason;
  }
}

TEST(SharedFileTest, TruncatingCreateNeverCutsAFileSomeoneHolds) {
  TempDir dir;
  const auto path = dir / "ITEMS_A.DAT";
  WriteBytes(path, {1, 2, 3});
  auto held = SharedFile::Open(path, Options(Access::kRead));
  EXPECT_EQ(OpenStatus::kHeldByAnotherNode,
            SharedFile::Open(path, Options(Access::kReadWrite, Sharing::kDenyWrite,
                                           Creation::kTruncate))
                .status);
  EXPECT_EQ(3, held.file->Size());
}

TEST(SharedFileTest, AppendCreatesOwnerOnlyFileWhenAsked) {
  TempDir dir;
  OpenOptions options = Options(Access::kAppend, Sharing::kDenyWrite, Creation::kCreateIfMissing);
  options.new_file_mode = NewFileMode::kOwnerOnly;
  for (const char* line : {"one\r\n", "two\r\n"}) {
    auto opened = SharedFile::Open(dir / "PAXLY.LOG", options);
    ASSERT_EQ(OpenStatus::kOpened, opened.status);
    opened.file->Append(std::string_view(line));
    opened.file->Close();
  }
  auto read = SharedFile::Open(dir / "PAXLY.LOG", Options(Access::kRead));
  EXPECT_EQ("one\r\ntwo\r\n", read.file->ReadRest(0));
  EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::status(dir / "PAXLY.LOG").permissions());
}

TEST(SharedFileTest, RewriteRenamedOverAHeldFileIsOpenedAfresh) {
  // A node that rewrote a list and renamed it over the name frees the waiting nodes: the new
  // file is not held, and opening it reads the new contents, not the old file's.
  TempDir dir;
  const auto path = dir / "TABS10.LST";
  WriteBytes(path, {'o', 'l', 'd'});
  auto stale = SharedFile::Open(path, Options(Access::kRead, Sharing::kNone));
  auto old_lock = SharedFile::Open(path, Options(Access::kReadWrite));
  WriteBytes(dir / "new.tmp", {'n', 'e', 'w'});
  std::filesystem::rename(dir / "new.tmp", path);
  // The old file's holder does not stop an open of the new one, which reads the new bytes.
  auto fresh = SharedFile::Open(path, Options(Access::kReadWrite));
  ASSERT_EQ(OpenStatus::kOpened, fresh.status);
  EXPECT_EQ("new", fresh.file->ReadRest(0));
  EXPECT_EQ("old", stale.file->ReadRest(0));
}

// Two processes: the child holds the file until Release(); it then waits `linger` and ends,
// and its lock goes with it.
class ChildHolder {
 public:
  explicit ChildHolder(const std::filesystem::path& path,
                       std::chrono::milliseconds linger = std::chrono::milliseconds(0)) {
    int ready[2];
    int release[2];
    EXPECT_EQ(0, ::pipe(ready));
    EXPECT_EQ(0, ::pipe(release));
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      auto held = SharedFile::Open(path, Options(Access::kReadWrite));
      const char ok = held.status == OpenStatus::kOpened ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      char ignored;
      while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
      }
      std::this_thread::sleep_for(linger);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    EXPECT_EQ(1, ::read(ready[0], &ok, 1));
    EXPECT_EQ('y', ok);
    ::close(ready[0]);
  }
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
  }
  ~ChildHolder() {
    Release();
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

using RecordingReporter = testing::RecordingReporter;

TEST(SharedFileTest, AnotherProcessHoldingTheFileIsHeldByAnotherNode) {
  TempDir dir;
  const auto path = dir / "ATS.SEQ";
  WriteBytes(path, {'1'});
  ChildHolder child(path);
  EXPECT_EQ(OpenStatus::kHeldByAnotherNode,
            SharedFile::Open(path, Options(Access::kRead)).status);
  EXPECT_EQ(OpenStatus::kOpened,
            SharedFile::Open(path, Options(Access::kRead, Sharing::kNone)).status);
}

TEST(SharedFileTest, WaiterTakesTheFileOnceAnotherProcessLetsGo) {
  TempDir dir;
  const auto path = dir / "PAXLY.LOG";
  WriteBytes(path, {});
  ChildHolder child(path, std::chrono::milliseconds(50));
  RecordingReporter reporter;
  // The child lets go 50 ms after our first attempt failed.
  reporter.on_retry = [&] { child.Release(); };
  SystemWaitClock clock;
  RetryResult result = OpenWithRetry(path, Options(Access::kAppend), LockRetryPolicy{},
                                     reporter, clock);
  ASSERT_EQ(RetryOutcome::kOpened, result.outcome);
  EXPECT_TRUE(result.last.file.has_value());
  // Taken within the first counted attempt, not after a two-second pause.
  EXPECT_EQ(std::vector<int>{1}, reporter.retries);
  EXPECT_EQ(std::vector<int>{1}, reporter.ended_after);
}

// A node that rewrites a file locks the old one, renames the new one over the name and lets
// go; so a node that holds its lock holds the file the name denotes, and its change is not
// lost with an orphaned file. That depends on an open noticing when its lock landed on a file
// that was renamed away between its open and its lock, and opening the name again: here one
// node rewrites as fast as it can while another opens and checks what it holds.
TEST(SharedFileTest, ALockedOpenAlwaysHoldsTheFileTheNameDenotes) {
  TempDir dir;
  const auto path = dir / "CODES.DAT";
  const auto temporary = dir / "CODES.DAT.new";
  WriteBytes(path, {0});
  std::atomic<bool> done{false};
  std::thread rewriter([&] {
    for (std::uint8_t version = 1; !done; ++version) {
      OpenResult old = SharedFile::Open(path, Options(Access::kReadWrite));
      if (!old.file) continue;
      WriteBytes(temporary, {version});
      std::filesystem::rename(temporary, path);
      old.file->Close();
    }
  });
  constexpr int kOpens = 20000;
  int orphaned = 0;
  for (int i = 0; i < kOpens; ++i) {
    OpenResult opened = SharedFile::Open(path, Options(Access::kReadWrite));
    if (!opened.file) continue;
    // While the lock is held the name cannot move: what it denotes is what we should hold.
    if (opened.file->ReadRest(0) != ReadName(path)) ++orphaned;
  }
  done = true;
  rewriter.join();
  EXPECT_EQ(0, orphaned) << "of " << kOpens << " opens";
}

// A FIFO, a directory or a device in a file's place is refused at once, for every kind of
// open: none of them waits for a writer, and none is taken for a busy file.
TEST(SharedFileTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
  TempDir dir;
  const auto fifo = dir / "DOOR.SYS";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  std::filesystem::create_directory(dir / "ITEMS_A.DAT");
  for (const std::filesystem::path& path : {fifo, dir / "ITEMS_A.DAT", std::filesystem::path("/dev/null")}) {
    for (Access access : {Access::kRead, Access::kReadWrite, Access::kAppend}) {
      for (Creation creation : {Creation::kOpenExisting, Creation::kCreateIfMissing}) {
        SCOPED_TRACE(path.string() + " access " + std::to_string(static_cast<int>(access)) +
                     " creation " + std::to_string(static_cast<int>(creation)));
        const OpenResult opened = SharedFile::Open(path, Options(access, Sharing::kNone, creation));
        EXPECT_EQ(OpenStatus::kNotRegularFile, opened.status);
        EXPECT_EQ("not a regular file", opened.reason);
      }
    }
  }
  testing::FakeWaitClock clock;
  RecordingReporter reporter;
  const RetryResult waited =
      OpenWithRetry(fifo, Options(Access::kAppend), LockRetryPolicy{}, reporter, clock);
  EXPECT_EQ(RetryOutcome::kGaveUp, waited.outcome);
  EXPECT_TRUE(reporter.retries.empty());
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(SharedFileTest, ReadUpToTakesNoMoreThanItsLimitOfAHugeSparseFile) {
  TempDir dir;
  const auto path = dir / "door.sys";
  WriteBytes(path, {'C', 'O', 'M', '1'});
  std::filesystem::resize_file(path, std::uintmax_t{200} << 30);  // 200 GB, nearly all holes
  auto opened = SharedFile::Open(path, Options(Access::kRead, Sharing::kNone));
  ASSERT_EQ(OpenStatus::kOpened, opened.status);
  EXPECT_EQ(std::string("COM1") + std::string(6, '\0'), opened.file->ReadUpTo(0, 10));
  EXPECT_EQ("M1", opened.file->ReadUpTo(2, 2));
  EXPECT_EQ("", opened.file->ReadUpTo(std::int64_t{201} << 30, 10));
}

// In a death-test child: writes past `bytes` in any file fail, as on a full disk.
void LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// A block that meets the end of the space (here a file size limit, as a full disk does) must
// leave the file as it was: a torn record would have the next one glued onto it.
TEST(SharedFileTest, AnAppendThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  TempDir dir;
  const auto path = dir / "SYSOP.CHG";
  const std::string first = "\"first\",\"order\"\r\n";
  WriteBytes(path, std::vector<std::uint8_t>(first.begin(), first.end()));
  EXPECT_EXIT(
      {
        LimitFileSize(100);
        OpenResult opened =
            SharedFile::Open(path, Options(Access::kAppend, Sharing::kDenyWrite));
        bool thrown = false;
        try {
          opened.file->Append(std::string(200, 'x'));
        } catch (const FileIoError&) {
          thrown = true;
        }
        std::exit(thrown && opened.file->Size() == static_cast<std::int64_t>(first.size()) ? 7
                                                                                            : 1);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(ReadName(path), first);
}

// A file the program may not write (a read-only store) is no busy file: the wait gives up at
// once, without a lock retry, and says so. Run as a plain user (root may write anything).
TEST(SharedFileTest, PermissionDeniedIsToldAtOnceAndNotWaitedFor) {
  TempDir dir;
  const auto path = dir / "PAXLY.LOG";
  WriteBytes(path, {1});
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::exit(2);
        RecordingReporter reporter;
        SystemWaitClock clock;
        RetryResult result = OpenWithRetry(path, Options(Access::kAppend), LockRetryPolicy{},
                                           reporter, clock);
        std::exit(result.outcome == RetryOutcome::kGaveUp &&
                          result.last.status == OpenStatus::kPermissionDenied &&
                          result.last.reason == "Permission denied" && reporter.retries.empty()
                      ? 7
                      : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace paxly
