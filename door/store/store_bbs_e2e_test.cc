// The door started as boards start it in their standard-I/O mode: the caller's terminal (a
// pseudo-terminal) is the door's standard input and output and no PAXLY_LINE is set, so
// DOOR.SYS's COM1 puts the caller on standard I/O. The caller must see the store and never
// the sysop's console; a sysop who wants to watch names a terminal in PAXLY_CONSOLE.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {
namespace {

using std::chrono::milliseconds;

class BoardStart : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(door_.Dir(), demo);
  }

  DoorOptions Options() const {
    DoorOptions o;
    o.program = PAXLY_PATH;
    o.args = {"door.cfg"};
    o.line = CallerLine::kStdioPty;
    o.console = SysopConsole::kHeadless;
    o.env = {{"WCNODEID", "1"},
             {"PAXLY_DRIVE_C", door_.Dir().string()},
             {"PAXLY_LINE", ""},  // removed: the drop file's COM1 decides
             {"TERM", "xterm-256color"}};
    return o;
  }

  testing::AssertionResult ToMenu(const DoorOptions& options) {
    if (auto started = door_.Start(options); !started) return started;
    if (auto shown = door_.WaitForCallerText("Press [Any Key] to continue!"); !shown) return shown;
    door_.TypeCaller(" ");
    if (auto shown = door_.WaitForCallerText("Welcome to the Paxly demo store!"); !shown) {
      return shown;
    }
    door_.TypeCaller(" ");
    return AtMenu();
  }

  testing::AssertionResult AtMenu() {
    return door_.WaitForCallerCursorBehind("Pick One JOHN", 64);
  }

  void ExpectNothingOfTheSysopsOnTheCallersLine() {
    for (const char* sysop_only : {"Time Left", "Security Level", "[HOME] For Help",
                                   "Chat Mode", "dropped to DOS", "Type EXIT"}) {
      EXPECT_EQ(door_.CallerBytes().find(sysop_only), std::string::npos)
          << sysop_only << "\n" << door_.Report();
    }
  }

  DoorProcess door_;
};

TEST_F(BoardStart, TheCallerSeesTheStoreAndTheSysopKeysDoNothing) {
  ASSERT_TRUE(ToMenu(Options()));
  EXPECT_EQ(door_.Caller().Row(24), "");
  EXPECT_EQ(door_.Caller().Row(25), "");
  // F10 and Alt+D as an xterm sends them, then their PC forms as raw bytes.
  door_.TypeCaller("\x1b[21~");
  door_.TypeCaller("\x1b" "d");
  door_.TypeCaller(std::string("\0D\0 ", 4));
  door_.Settle();
  ExpectNothingOfTheSysopsOnTheCallersLine();
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000))) << door_.Report();
  ExpectNothingOfTheSysopsOnTheCallersLine();
}

TEST_F(BoardStart, ASysopOnTheNamedConsoleWatchesAndChats) {
  DoorOptions o = Options();
  o.console = SysopConsole::kNamedPty;
  ASSERT_TRUE(ToMenu(o));
  ASSERT_TRUE(door_.WaitForSysopText("Pick One JOHN"));
  ASSERT_TRUE(door_.WaitForSysopTextAt(25, 2, "Security Level:"));
  EXPECT_TRUE(door_.Sysop().HasTextAt(24, 2, "JOHN CALLER"));
  door_.Settle();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(door_.Sysop().Row(row), door_.Caller().Row(row)) << "row " << row;
  }
  door_.PressKey(Key::kF10);
  ASSERT_TRUE(door_.WaitForCallerTextAt(11, 33, "[ Chat Mode ]"));
  door_.TypeLocal("Can I help?");
  ASSERT_TRUE(door_.WaitForCallerTextAt(1, 1, "Can I help?"));
  door_.TypeCaller("just looking");
  ASSERT_TRUE(door_.WaitForSysopTextAt(12, 1, "just looking"));
  door_.PressKey(Key::kEscape);
  ASSERT_TRUE(door_.WaitUntil([&] { return !door_.Caller().Contains("Chat Mode"); },
                              "the chat ended"));
  ASSERT_TRUE(AtMenu());
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000))) << door_.Report();
  EXPECT_EQ(door_.CallerBytes().find("Time Left"), std::string::npos);
}

// Under a board's stdio mode standard error is the caller's terminal too: the fatal file
// error's console line goes to CONSOLE.1, not below the caller's box.
TEST_F(BoardStart, TheFatalErrorsConsoleLineGoesToTheNodesFileNotToTheCaller) {
  std::filesystem::remove(door_.Dir() / "STORES.DAT");
  DoorOptions o = Options();
  o.stderr_on_caller_line = true;
  ASSERT_TRUE(door_.Start(o));
  ASSERT_TRUE(door_.WaitForCallerText("ERROR!! can not find the file!"));
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000)));
  EXPECT_NE(door_.ReadFile("CONSOLE.1").value_or("").find(
                "Critical Error during access/creation of file: "),
            std::string::npos);
  EXPECT_NE(door_.ReadFile("CONSOLE.1").value_or("").find("(looked for /"), std::string::npos);
  EXPECT_EQ(door_.CallerBytes().find("Critical Error"), std::string::npos) << door_.Report();
  EXPECT_EQ(door_.CallerBytes().find("looked for"), std::string::npos) << door_.Report();
}

// A door left running on node 1 (its caller dropped where the board cannot tell it) and the
// next caller's door on the same node: the second start tells its caller the node is busy,
// says so on its console (standard error here), ends with status 3 and leaves the node's
// files to the visit that holds it, which goes on undisturbed.
TEST_F(BoardStart, ASecondDoorOnTheSameNodeIsTurnedAway) {
  ASSERT_TRUE(ToMenu(Options()));
  const std::optional<std::string> log = door_.ReadFile("GUESTLOG.001");
  ASSERT_TRUE(log.has_value());
  const std::optional<std::string> console = door_.ReadFile("CONSOLE.1");
  DoorProcess second;
  DoorOptions o = Options();
  o.program = "/usr/bin/env";
  o.args = {"-C", door_.Dir().string(), PAXLY_PATH, "door.cfg"};
  ASSERT_TRUE(second.Start(o));
  EXPECT_TRUE(second.WaitForCallerText("Node 1 is busy. Please try again later."))
      << second.Report();
  EXPECT_TRUE(second.WaitForStderr("Node 1 is in use by another door")) << second.Report();
  EXPECT_TRUE(second.ExitsWith(3)) << second.Report();
  EXPECT_EQ(second.CallerBytes().find("in use by another door"), std::string::npos);
  EXPECT_EQ(door_.ReadFile("GUESTLOG.001"), log);
  // The running visit's messages stay; the turned-away start adds its one line after them.
  const std::optional<std::string> console_after = door_.ReadFile("CONSOLE.1");
  ASSERT_TRUE(console_after.has_value());
  EXPECT_EQ(console_after->rfind(console.value_or(""), 0), 0u) << *console_after;
  EXPECT_NE(console_after->find("Node 1 is in use by another door"), std::string::npos);
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000))) << door_.Report();
}

// PAXLY_CHARSET=utf8 for a caller on a UTF-8 terminal: the main menu's box arrives as the
// UTF-8 of its glyphs and a clear screen also homes the cursor; without it the bytes are
// code page 437 exactly as before.
TEST_F(BoardStart, Utf8CharsetSendsTheBoxesAsUtf8AndNothingChangesWithoutIt) {
  const std::string kRuleUtf8 = "\xE2\x95\x90";  // U+2550, code page 437's 0xCD
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf8" : "default");
    DoorProcess door;
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    DoorOptions o;
    o.program = PAXLY_PATH;
    o.args = {"door.cfg"};
    o.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door.Dir().string()}};
    if (utf8) o.env["PAXLY_CHARSET"] = "utf8";
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitUntil([&] { return door.Caller().Contains("Press [Any Key]"); }, "the about box"));
    door.TypeCaller(" ");
    ASSERT_TRUE(door.WaitUntil([&] { return door.Caller().Contains("Welcome to the Paxly"); }, "the greeting"));
    door.TypeCaller(" ");
    ASSERT_TRUE(door.WaitUntil([&] { return door.Caller().Contains("Pick One"); }, "the main menu"));
    door.Settle();
    const std::string& wire = door.CallerBytes();
    const std::size_t menu = wire.rfind("\x1b[2J");
    ASSERT_NE(menu, std::string::npos);
    const std::string screen = wire.substr(menu);
    if (utf8) {
      EXPECT_NE(screen.find(kRuleUtf8), std::string::npos);
      EXPECT_EQ(screen.find('\xCD'), std::string::npos);
      EXPECT_EQ(screen.rfind("\x1b[2J\x1b[H", 0), 0u);
    } else {
      EXPECT_NE(screen.find('\xCD'), std::string::npos);
      EXPECT_EQ(wire.find(kRuleUtf8), std::string::npos);
      EXPECT_EQ(wire.find("\x1b[2J\x1b[H"), std::string::npos);
      EXPECT_TRUE(door.Caller().Contains("\u2550"));  // the glyph, as a BBS terminal shows it
    }
    door.TypeCaller("q");
    EXPECT_TRUE(door.ExitsWith(0, milliseconds(20000)));
  }
}

// The launcher as ENiGMA½'s abracadabra runs it: the whole environment replaced by the
// door entry's env map (no PATH, no HOME, no TERM), relative directories, a board that is
// not Wildcat (home W:\\, the node's DOOR.SYS linked in), log-off turned off, and the
// board's one terminal as standard input, output and error.
TEST_F(BoardStart, TheLauncherRunsTheDoorInAnEnvironmentOfItsOwn) {
  DemoStoreOptions demo;
  demo.caller_name = "JOHN CALLER";
  demo.com_port = 1;
  demo.wildcat_home = "W:\\";
  demo.nodes = 2;
  demo.permit_logoff = false;
  WriteDemoStore(door_.Dir() / "store", demo);
  std::filesystem::create_directories(door_.Dir() / "drop");
  door_.WriteFile("drop/DOOR.SYS", DoorSysText("JOHN CALLER", 1, 60));
  DoorOptions o = Options();
  o.program = "/usr/bin/env";
  o.args = {"-i", std::string("PAXLY_BIN=") + PAXLY_PATH, "PAXLY_SYSOP=Sam", "/bin/bash",
            LAUNCHER_PATH, "store", "2", "drop", "GAP"};
  o.stderr_on_caller_line = true;  // node-pty's one terminal
  ASSERT_TRUE(ToMenu(o));
  // The launcher set its standard error aside for its own messages and gave it back.
  const std::string fd = "/proc/" + std::to_string(door_.Pid()) + "/fd/";
  EXPECT_EQ(std::filesystem::read_symlink(fd + "2"), std::filesystem::read_symlink(fd + "0"));
  // The door is the launcher's exec: its environment has the launcher's PATH, not the one
  // bash makes up when none is given (which ends in ".", the store directory).
  std::ifstream environ("/proc/" + std::to_string(door_.Pid()) + "/environ");
  const std::string env_block = std::string(1, '\0') +
                                std::string(std::istreambuf_iterator<char>(environ),
                                            std::istreambuf_iterator<char>());
  const std::string plain_path("\0PATH=/usr/local/bin:/usr/bin:/bin\0", 35);
  EXPECT_NE(env_block.find(plain_path), std::string::npos) << env_block;
  ExpectNothingOfTheSysopsOnTheCallersLine();
  EXPECT_FALSE(door_.Caller().Contains("ogOff BBS"));  // log-off is off
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000))) << door_.Report();
  const std::string cfg = door_.ReadFile("store/NODE2.CFG").value_or("");
  EXPECT_EQ(cfg, "GAP\r\n" + (door_.Dir() / "drop").string() + "\r\nSam\r\nBBS\r\n0\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(door_.Dir() / "store/NODES/wcwork/node2/door.sys"));
  EXPECT_TRUE(door_.FileExists("store/GUESTLOG.002"));
}

// The launcher's own complaints (a wrong directory in the board's door entry) go where the
// door's console messages go: under a board's standard-I/O mode, standard error is the
// caller's terminal, so they go to the store's CONSOLE.<node> (or to the system log when
// the store cannot be reached), never to the caller; elsewhere, to standard error.
TEST_F(BoardStart, TheLaunchersErrorsNeverReachTheCaller) {
  struct Case {
    const char* name;
    const char* store;
    const char* drop;
    bool stderr_on_caller_line;
    const char* kept_in;  // the store's console file (WCNODEID 1) holding the message, or none
    const char* message;
  };
  const Case cases[] = {
      {"no store directory", "nowhere", "drop", true, nullptr, "no store directory 'nowhere'"},
      {"no drop directory", "store", "nowhere", true, "store/CONSOLE.1",
       "no drop directory 'nowhere'"},
      {"standard error is the board's log", "store", "nowhere", false, nullptr,
       "no drop directory 'nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorProcess door;
    std::filesystem::create_directories(door.Dir() / "store");
    std::filesystem::create_directories(door.Dir() / "drop");
    DoorOptions o = Options();
    o.program = "/bin/bash";
    o.args = {LAUNCHER_PATH, c.store, "3", c.drop, "GAP"};
    o.stderr_on_caller_line = c.stderr_on_caller_line;
    ASSERT_TRUE(door.Start(o));
    EXPECT_TRUE(door.ExitsWith(2)) << door.Report();
    door.Settle();
    EXPECT_EQ(door.CallerBytes().find("paxly-bbs"), std::string::npos) << door.CallerBytes();
    EXPECT_EQ(door.CallerBytes().find("nowhere"), std::string::npos) << door.CallerBytes();
    if (c.kept_in != nullptr) {
      EXPECT_EQ(door.ReadFile(c.kept_in).value_or(""),
                std::string("paxly-bbs: ") + c.message + "\r\n");
      EXPECT_EQ(std::filesystem::status(door.PathOf(c.kept_in)).permissions() &
                    std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else {
      EXPECT_FALSE(door.FileExists("store/CONSOLE.1"));
    }
    if (!c.stderr_on_caller_line) {
      EXPECT_NE(door.StderrText().find(c.message), std::string::npos) << door.StderrText();
    }
  }
}

}  // namespace
}  // namespace paxly::e2e
