// A download of an item's attached file, end to end: the door on standard input and output
// (PAXLY_LINE=stdio) of one end of a socketpair; the test plays the caller on the other end,
// first typing through the menus and then handing its end to lrzsz's rz, which must receive
// the file byte for byte through the door's protocol driver, our paxdsz.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <thread>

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
  // What the door sends in the next `span`, with no key typed.
  std::string Watch(milliseconds span) {
    mark_ = seen_.size();
    testing::ReadUntil(fd_, seen_, "\x01not sent\x01", mark_, span);
    return seen_.substr(mark_);
  }
  const std::string& Seen() const { return seen_; }
  void Type(std::string_view keys) {
    mark_ = seen_.size();
    testing::WriteText(fd_, keys);
  }

 private:
  int fd_;
  std::string seen_;
  std::size_t mark_ = 0;
};

// The demo store with a 60,001-byte attached file, its door started on standard input and
// output of one end of a socketpair (with `line_suffix`: ",telnet" for a raw telnet socket),
// or of a pseudo-terminal's slave as a board runs doors on one (`on_terminal`, standard
// error on it too with `error_output`, as a board's standard-I/O mode leaves it); the
// caller is walked to the protocol menu.
class DownloadVisit {
 public:
  explicit DownloadVisit(const fs::path& driver, const std::string& line_suffix = "",
                         bool on_terminal = false,
                         testing::ErrorOutput error_output = testing::ErrorOutput::kDiscarded)
      : door_dir_(root_ / "door"), caller_dir_(root_ / "caller") {
    fs::create_directories(caller_dir_);
    DemoStoreOptions demo;
    demo.com_port = 1;
    demo.protocol_driver = driver;
    WriteDemoStore(door_dir_, demo);
    bytes_.assign(60001, '\0');
    std::mt19937 random(7);
    for (char& c : bytes_) c = static_cast<char>(random());
    bytes_[100] = '\xFF';  // an IAC in the data, and one doubled
    bytes_[200] = bytes_[201] = '\xFF';
    std::ofstream(door_dir_ / "FILES" / "DEMO.ZIP", std::ios::binary | std::ios::trunc) << bytes_;
    line_ = on_terminal ? testing::MakePseudoTerminal() : testing::MakeSocketPair();
    door_ = testing::StartProgram(
        {{PAXLY_PATH, "door.cfg"}, door_dir_}, line_.theirs,
        {{"PAXLY_LINE", "stdio" + line_suffix}, {"WCNODEID", "1"},
         {"PAXLY_DRIVE_C", door_dir_.string()}, {"TERM", "dumb"}},
        error_output);
    testing::CloseDescriptor(line_.theirs);
    caller_ = CallerSide(line_.ours);
  }
  ~DownloadVisit() { testing::CloseDescriptor(line_.ours); }

  ::testing::AssertionResult ToProtocolMenu() {
    const std::pair<const char*, const char*> steps[] = {
        {nullptr, " to continue!"},
        {" ", "Welcome to the Paxly demo store!"},
        // The menu drops keys typed before its prompt; the prompt is ready when the cursor
        // moves to its key column (60 + the length of "Demo").
        {" ", "\x1b[14;64H"},
        {"b", "rief descriptions"},
        {"d", "Brief shows fifteen items a page"},
        {" ", "Demo BBS t-shirt"},
        {"n", "Coffee mug"},
        {"n", "DEMO.ZIP is attached and may be downloaded!"},
        {"d", "uit (Don't download!)"},
    };
    for (const auto& [keys, answer] : steps) {
      if (keys != nullptr) caller_.Type(keys);
      if (auto got = caller_.Expect(answer); !got) return got;
    }
    return ::testing::AssertionSuccess();
  }
  // Back from the item to the menu and out (once the item's prompt is back, unless it has
  // been seen already); the door's exit status.
  std::optional<int> Leave(bool wait_for_item = true) {
    if (wait_for_item && !caller_.Expect("Pick one")) return std::nullopt;
    caller_.Type("q");
    if (!caller_.Expect("\x1b[14;64H")) return std::nullopt;
    caller_.Type("q");
    caller_.ReadToEnd();
    return testing::WaitProgram(door_, seconds(30));
  }
  std::string Log() const { return ReadAll(door_dir_ / "GUESTLOG.001"); }
  std::string ConsoleFile() const { return ReadAll(door_dir_ / "CONSOLE.1"); }
  std::string Received() const { return ReadAll(caller_dir_ / "DEMO.ZIP"); }

  paxly::testing::TempDir root_;
  fs::path door_dir_;
  fs::path caller_dir_;
  std::string bytes_;
  testing::SocketEnds line_;
  int door_ = -1;
  CallerSide caller_{-1};
};

TEST(StoreDownload, ZmodemDeliversTheAttachedFileByteForByteAndLogsIt) {
  DownloadVisit visit(PAXDSZ_PATH);
  ASSERT_TRUE(visit.ToProtocolMenu());
  visit.caller_.Type("z");  // lower case selects Zmodem too
  const int rz = testing::StartProgram({{"rz", "-q"}, visit.caller_dir_}, visit.line_.ours);
  ASSERT_EQ(testing::WaitProgram(rz, seconds(60)), 0);
  EXPECT_TRUE(visit.Received() == visit.bytes_);
  EXPECT_EQ(visit.Leave(), 0);
  const std::string log = visit.Log();
  EXPECT_NE(log.find("          * Downloaded FILES\\DEMO.ZIP via: Zmodem\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("          * Downloded FILES\\DEMO.ZIP\r\n"), std::string::npos);
}

// On a raw telnet socket the driver's bytes go through the door's telnet filter: a real rz
// behind a telnet-speaking end (which doubles 0xFF out and undoubles it in, as a telnet
// client in binary mode does) receives the file byte for byte.
TEST(StoreDownload, TelnetLineRelaysTheDriverThroughTheFilter) {
  DownloadVisit visit(PAXDSZ_PATH, ",telnet");
  ASSERT_TRUE(visit.ToProtocolMenu());
  visit.caller_.Type("z");
  const std::optional<int> received = testing::RunBehindTelnet(
      {{"rz", "-q"}, visit.caller_dir_}, visit.line_.ours, seconds(60));
  ASSERT_EQ(received, 0);
  EXPECT_TRUE(visit.Received() == visit.bytes_) << visit.Received().size() << " bytes";
  EXPECT_EQ(visit.Leave(), 0);
  EXPECT_NE(visit.Log().find("* Downloaded FILES\\DEMO.ZIP via: Zmodem"), std::string::npos);
}

// On a caller's terminal (a board's pseudo-terminal as the door's standard input and
// output) the driver is relayed through a socket: sz's flush of its line as it ends then
// empties the socket, not the terminal, so its closing "OO" reaches rz, which does not
// repeat its closing frame into the door's menus. The file arrives whole and the item's
// screen comes back with no key taken from the frame ("OOPS!", or the protocol menu again).
TEST(StoreDownload, TerminalLineRelaysTheDriverAndNoKeyFollowsTheTransfer) {
  DownloadVisit visit(PAXDSZ_PATH, "", true);
  ASSERT_TRUE(visit.ToProtocolMenu());
  visit.caller_.Type("z");
  const int rz = testing::StartProgram({{"rz", "-q"}, visit.caller_dir_}, visit.line_.ours);
  ASSERT_EQ(testing::WaitProgram(rz, seconds(60)), 0);
  EXPECT_TRUE(visit.Received() == visit.bytes_) << visit.Received().size() << " bytes";
  // Longer than the door's own wait after a transfer and rz's before it repeats a frame.
  const std::string after = visit.caller_.Watch(seconds(6));
  EXPECT_NE(after.find("Pick one"), std::string::npos) << after;
  EXPECT_EQ(after.find("OOPS!"), std::string::npos) << after;
  EXPECT_EQ(after.find("uit (Don't download!)"), std::string::npos) << after;
  EXPECT_EQ(visit.Leave(), 0);
}

// Under a board's standard-I/O mode the door's standard error is the caller's terminal. A
// driver's progress and complaints there would be bytes in the middle of its protocol: they
// go to the node's console file, and the caller's stream holds the protocol's bytes alone.
TEST(StoreDownload, TheDriversStandardErrorNeverReachesTheCallersLine) {
  paxly::testing::TempDir scratch;
  const fs::path noisy = scratch / "noisy-dsz";
  std::ofstream(noisy) << "#!/bin/sh\necho 'Sending: DEMO.ZIP' >&2\nprintf '<protocol bytes>'\n"
                          "echo 'Bytes Sent: 60001 BPS:9600' >&2\n";
  fs::permissions(noisy, fs::perms::owner_all);
  DownloadVisit visit(noisy, "", true, testing::ErrorOutput::kSameAsOutput);
  ASSERT_TRUE(visit.ToProtocolMenu());
  visit.caller_.Type("z");
  ASSERT_TRUE(visit.caller_.Expect("Pick one"));
  const std::string& seen = visit.caller_.Seen();
  EXPECT_NE(seen.find("<protocol bytes>"), std::string::npos);
  EXPECT_EQ(seen.find("Sending"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Bytes Sent"), std::string::npos) << seen;
  EXPECT_EQ(visit.Leave(), 0);
  EXPECT_EQ(visit.ConsoleFile(), "Sending: DEMO.ZIP\nBytes Sent: 60001 BPS:9600\n");
  struct stat st {};
  ASSERT_EQ(::stat((visit.door_dir_ / "CONSOLE.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// What the caller's transfer program sends once the door has taken the line back (rz
// repeats its closing header while it waits for the sender's "OO", seconds apart) is no
// answer to the door's questions: at the item's prompt the header's "d" would start another
// download. The headers are dropped; the caller's own key after them still counts.
TEST(StoreDownload, ClosingHeadersAfterTheTransferAreNotTakenAsKeys) {
  paxly::testing::TempDir scratch;
  const fs::path quick = scratch / "quick-dsz";
  std::ofstream(quick) << "#!/bin/sh\nprintf '<protocol bytes>'\n";
  fs::permissions(quick, fs::perms::owner_all);
  for (bool on_terminal : {false, true}) {
    SCOPED_TRACE(on_terminal ? "terminal" : "socket");
    DownloadVisit visit(quick, "", on_terminal);
    ASSERT_TRUE(visit.ToProtocolMenu());
    visit.caller_.Type("z");
    // Back at the item: the door's wait after the driver and its drain are over.
    ASSERT_TRUE(visit.caller_.Expect("Pick one"));
    const std::string zfin = "**\x18" "B0800000000022d\r\x8a";
    for (int repeat = 0; repeat < 2; ++repeat) {
      visit.caller_.Type(zfin);
      const std::string after = visit.caller_.Watch(milliseconds(1500));
      EXPECT_EQ(after.find("uit (Don't download!)"), std::string::npos) << after;
      EXPECT_EQ(after.find("OOPS!"), std::string::npos) << after;
    }
    EXPECT_EQ(visit.Leave(false), 0);
    const std::string log = visit.Log();
    const std::size_t first = log.find("* Downloaded FILES\\DEMO.ZIP via: Zmodem");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.rfind("* Downloaded FILES\\DEMO.ZIP via: Zmodem"), first) << log;
  }
}

// A driver that cannot be started is no download: the sysop reads why in the activity log,
// nothing is logged as downloaded, and the caller is back at the item.
TEST(StoreDownload, ADriverThatCannotStartIsReportedAndNotLogged) {
  paxly::testing::TempDir scratch;
  const fs::path plain = scratch / "dsz-not-executable";
  std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    const char* name;
    fs::path driver;
  };
  for (const Case& c : {Case{"missing", scratch / "no-such-dsz"}, Case{"not executable", plain}}) {
    SCOPED_TRACE(c.name);
    DownloadVisit visit(c.driver);
      ASSERT_TRUE(visit.ToProtocolMenu());
    visit.caller_.Type("z");
    EXPECT_EQ(visit.Leave(), 0);
    const std::string log = visit.Log();
    EXPECT_EQ(log.find("Downloaded"), std::string::npos) << log;
    EXPECT_NE(log.find("The protocol driver could not be started: cannot run "),
              std::string::npos)
        << log;
  }
}

// A driver that never ends does not hold the door: SIGTERM to the door, or the caller
// hanging up, ends the driver (SIGKILL for one that ignores SIGTERM, with what it started)
// and the door leaves through its exit handler.
TEST(StoreDownload, ADriverThatNeverEndsIsStoppedWithTheVisit) {
  paxly::testing::TempDir scratch;
  const fs::path pid_file = scratch / "sleeper.pid";
  const fs::path stuck = scratch / "stuck-dsz";
  std::ofstream(stuck) << "#!/bin/sh\ntrap '' TERM\nsleep 600 &\necho $! > " << pid_file.string()
                       << "\nwait\nwait\n";
  fs::permissions(stuck, fs::perms::owner_all);
  struct Case {
    const char* name;
    bool hang_up;
    bool on_terminal;
  };
  for (const Case& c : {Case{"SIGTERM", false, false}, Case{"the caller hangs up", true, false},
                        Case{"the caller's terminal hangs up", true, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove(pid_file);
    DownloadVisit visit(stuck, "", c.on_terminal);
    ASSERT_TRUE(visit.ToProtocolMenu());
    visit.caller_.Type("z");
    const auto started = std::chrono::steady_clock::now() + seconds(20);
    while (!fs::exists(pid_file) && std::chrono::steady_clock::now() < started) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(pid_file));
    int sleeper = 0;
    std::ifstream(pid_file) >> sleeper;
    if (c.hang_up) {
      testing::CloseDescriptor(visit.line_.ours);
    } else {
      ::kill(visit.door_, SIGTERM);
    }
    EXPECT_EQ(testing::WaitProgram(visit.door_, seconds(10)), 0);
    std::string state;
    for (int i = 0; i < 100; ++i) {
      std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
      std::getline(stat, state);
      if (state.empty() || state.find(") Z") != std::string::npos) break;
      std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_TRUE(state.empty() || state.find(") Z") != std::string::npos)
        << "the driver's child still runs: " << state;
  }
}

}  // namespace
}  // namespace paxly
