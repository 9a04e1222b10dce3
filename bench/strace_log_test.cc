/*
 * Checks the log reader against short hand-written logs. Parse passes each text through a
 * temporary file, because ReadStraceLog takes a path, and the tests then compare the records field
 * by field. They cover single lines of several call kinds, the matching of polled descriptors, and
 * the lines that are left out before splitting at keys.
 */
#include "bench/strace_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace paxly::bench {
namespace {

std::vector<Syscall> Parse(const std::string& text) {
  // One file per test: CTest may run the tests of this program at the same time.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      (std::string("strace_log_test_") +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before it is read back.
  std::ofstream(path) << text;
  std::vector<Syscall> calls = ReadStraceLog(path.string());
  std::filesystem::remove(path);
  return calls;
}

TEST(StraceLog, ReadsNameDescriptorTargetTextAndThePaddedResult) {
  struct Case {
    const char* line;
    const char* name;
    int fd;
    const char* target;
    // A std::string rather than a pointer, since the pread64 case expects a zero byte inside its
    // text; its length of 8 is given explicitly.
    std::string text;
    long long result;
  };
  // The raw strings keep the backslashes, so the parser meets the escapes as strace writes them.
  const Case cases[] = {
      {R"(read(3<socket:[150732]>, "?", 4096)     = 1)", "read", 3, "socket:[150732]", "?", 1},
      {R"(pread64(5</d/ITEMS_A.DAT>, "\1\0\17Bench"..., 1564, 3128) = 1564)", "pread64", 5,
       "/d/ITEMS_A.DAT", std::string("\1\0\17Bench", 8), 1564},
      {R"(write(1</dev/pts/2>, "\33[H\r\n\\\"x", 9) = 9)", "write", 1, "/dev/pts/2",
       "\x1b[H\r\n\\\"x", 9},
      {R"(openat(AT_FDCWD</d>, "/d/ITEMS_A.DAT", O_RDONLY) = 5</d/ITEMS_A.DAT>)", "openat", -1,
       "", "/d/ITEMS_A.DAT", 5},
      {R"(sendto(3<socket:[1]>, "\377\377", 2, 0, NULL, 0) = -1 EPIPE (Broken pipe))", "sendto",
       3, "socket:[1]", "\xff\xff", -1},
  };
  for (const Case& c : cases) {
    const std::vector<Syscall> calls = Parse(std::string(c.line) + "\n");
    // Fatal on a mismatch, because the checks below index the first record.
    ASSERT_EQ(calls.size(), 1u) << c.line;
    EXPECT_EQ(calls[0].name, c.name) << c.line;
    EXPECT_EQ(calls[0].fd, c.fd) << c.line;
    EXPECT_EQ(calls[0].target, c.target) << c.line;
    EXPECT_EQ(calls[0].text, c.text) << c.line;
    EXPECT_EQ(calls[0].result, c.result) << c.line;
  }
}

// A poll is on every descriptor of its array; other calls on their first argument only.
TEST(StraceLog, PollIsOnTheDescriptorsItWaitsFor) {
  // The targets contain "]" themselves, so the end of the array has to be found by "}]" for the
  // second descriptor, 14, to be seen.
  const std::vector<Syscall> calls = Parse(
      "poll([{fd=3<socket:[9]>, events=POLLIN}, {fd=14<pipe:[2]>, events=POLLIN}], 2, 0) = 0 "
      "(Timeout)\n"
      "poll([{fd=0</dev/pts/1>, events=POLLIN}], 1, 0) = 0 (Timeout)\n"
      "fcntl(3<socket:[9]>, F_GETFL) = 0x2 (flags O_RDWR)\n");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].polled, (std::vector<int>{3, 14}));
  EXPECT_TRUE(calls[0].On(3));
  EXPECT_TRUE(calls[0].On(14));
  EXPECT_FALSE(calls[1].On(3));
  // The fcntl matches through its first argument; its polled list is empty.
  EXPECT_TRUE(calls[2].On(3));
  EXPECT_FALSE(calls[2].On(14));
}

TEST(StraceLog, LeavesOutSignalsExitsAndUnfinishedCallsAndSplitsAtKeys) {
  const std::vector<Syscall> calls = Parse(
      "write(3<socket:[1]>, \"menu\", 4) = 4\n"
      "--- SIGWINCH {si_signo=SIGWINCH} ---\n"
      "read(3<socket:[1]>, \"a\", 4096) = 1\n"
      "read(0</dev/pts/1>, 0x7ffd, 4096) = -1 EAGAIN (Resource temporarily unavailable)\n"
      "write(3<socket:[1]>, \"box\", 3) = 3\n"
      "read(3<socket:[1]>, \"MMM\", 4096) = 3\n"
      "read(3<socket:[1]>,  <unfinished ...>\n"
      "+++ exited with 0 +++\n");
  // Eight lines leave five calls: the signal, the exit and the unfinished read, which has no
  // result, are gone.
  ASSERT_EQ(calls.size(), 5u);
  const std::vector<Segment> segments = SplitAtKeys(calls, 3);
  // The "menu" write comes before any key and so appears in no segment. Three M's brought by one
  // read make one segment, not three.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].key, "a");
  ASSERT_EQ(segments[0].calls.size(), 2u);  // the console's failed read and the write
  EXPECT_EQ(segments[0].calls[1].text, "box");
  EXPECT_EQ(segments[1].key, "MMM");
  EXPECT_TRUE(segments[1].calls.empty());
}

}  // namespace
}  // namespace paxly::bench
