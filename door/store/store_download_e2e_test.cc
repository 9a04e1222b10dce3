// A download of an item's attached file, end to end: the door on standard input and output
// (PAXLY_LINE=stdio) of one end of a socketpair; the test plays the caller on the other end,
// first typing through the menus and then handing its end to lrzsz's rz, which must receive
// the file byte for byte through the door's protocol driver, our paxdsz.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/test_temp_dir.h"
#include "tools/demo_store.h"
#include "tools/test_process.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CallerSide {
 public:
  explicit CallerSide(int fd) : fd_(fd) {}
  // Waits for `text` in what the door sent since the last key.
  ::testing::AssertionResult Expect(std::string_view text) {
    if (testing::ReadUntil(fd_, seen_, text, mark_, seconds(20))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" in the last "
                                         << seen_.substr(std::min(mark_, seen_.size())).size()
                                         << " bytes: " << seen_.substr(mark_);
  }
  // Reads what the door still sends (it must not block on a full line) until it hangs up.
  bool ReadToEnd() { return testing::ReadToEnd(fd_, seen_, seconds(30)); }
  void Type(std::string_view keys) {
    mark_ = seen_.size();
    testing::WriteText(fd_, keys);
  }

 private:
  int fd_;
  std::string seen_;
  std::size_t mark_ = 0;
};

TEST(StoreDownload, ZmodemDeliversTheAttachedFileByteForByteAndLogsIt) {
  paxly::testing::TempDir root;
  const fs::path door_dir = root / "door";
  const fs::path caller_dir = root / "caller";
  fs::create_directories(caller_dir);
  DemoStoreOptions demo;
  demo.com_port = 1;
  demo.protocol_driver = PAXDSZ_PATH;
  WriteDemoStore(door_dir, demo);
  std::string bytes(60001, '\0');
  std::mt19937 random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  std::ofstream(door_dir / "FILES" / "DEMO.ZIP", std::ios::binary | std::ios::trunc) << bytes;

  testing::SocketEnds line = testing::MakeSocketPair();
  ASSERT_GE(line.ours, 0);
  const int door = testing::StartProgram(
      {{PAXLY_PATH, "door.cfg"}, door_dir}, line.theirs,
      {{"PAXLY_LINE", "stdio"}, {"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door_dir.string()},
       {"TERM", "dumb"}});
  testing::CloseDescriptor(line.theirs);
  CallerSide caller(line.ours);

  ASSERT_TRUE(caller.Expect(" to continue!"));
  caller.Type(" ");
  ASSERT_TRUE(caller.Expect("Welcome to the Paxly demo store!"));
  caller.Type(" ");
  // The menu drops keys typed before its prompt; the prompt is ready when the cursor moves
  // to its key column (60 + the length of "Demo").
  ASSERT_TRUE(caller.Expect("Pick One Demo"));
  ASSERT_TRUE(caller.Expect("\x1b[14;64H"));
  caller.Type("b");
  ASSERT_TRUE(caller.Expect("rief descriptions"));
  caller.Type("d");
  ASSERT_TRUE(caller.Expect("Brief shows fifteen items a page"));
  caller.Type(" ");
  ASSERT_TRUE(caller.Expect("Demo BBS t-shirt"));
  caller.Type("n");
  ASSERT_TRUE(caller.Expect("Coffee mug"));
  caller.Type("n");
  ASSERT_TRUE(caller.Expect("DEMO.ZIP is attached and may be downloaded!"));
  caller.Type("d");
  ASSERT_TRUE(caller.Expect("uit (Don't download!)"));
  caller.Type("z");  // lower case selects Zmodem too

  const int rz = testing::StartProgram({{"rz", "-q"}, caller_dir}, line.ours);
  const std::optional<int> received = testing::WaitProgram(rz, seconds(60));
  ASSERT_EQ(received, 0);
  EXPECT_TRUE(ReadAll(caller_dir / "DEMO.ZIP") == bytes);

  ASSERT_TRUE(caller.Expect("Pick one"));
  caller.Type("q");
  ASSERT_TRUE(caller.Expect("\x1b[14;64H"));
  caller.Type("q");
  EXPECT_TRUE(caller.ReadToEnd());
  EXPECT_EQ(testing::WaitProgram(door, seconds(30)), 0);
  const std::string log = ReadAll(door_dir / "GUESTLOG.001");
  EXPECT_NE(log.find("          * Downloaded FILES\\DEMO.ZIP via: Zmodem\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("          * Downloded FILES\\DEMO.ZIP\r\n"), std::string::npos);
  testing::CloseDescriptor(line.ours);
}

}  // namespace
}  // namespace paxly
