// End-to-end tests of the choice of the sysop's console: the link driver started as boards
// start doors, with the caller's terminal as the door's own standard input and output, and
// the sysop on a terminal named in PAXLY_CONSOLE or nowhere. Whatever the settings, the
// caller never gets the status rows, the sysop keys, a chat or a shell.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test/e2e/harness.h"

namespace paxly::e2e {
namespace {

constexpr char kMenu[] = "Link driver: T=text A=ANSI R=RIP M=minutes Q=quit";

DoorOptions Driver() {
  DoorOptions o;
  o.program = LINK_DRIVER_PATH;
  o.args = {"door.cfg"};
  o.line = CallerLine::kStdioPty;
  o.console = SysopConsole::kHeadless;
  // What a board leaves: a terminal type, no PAXLY_LINE; the drop file decides.
  o.env = {{"PAXLY_LINE", ""}, {"TERM", "xterm-256color"}, {"WCNODEID", "1"}};
  return o;
}

// The door's menu line is complete and the driver waits for a key.
testing::AssertionResult AtMenu(DoorProcess& door) {
  return door.WaitUntil([&] { return door.CallerBytes().ends_with("\x1b[0;37;40m"); },
                        "the menu line, complete on the wire");
}

// The sysop's keys as a caller can send them: an xterm's F10 and Alt+D, and the PC form of
// the same keys (a zero and the scan code) as raw bytes.
void TrySysopKeysFromTheCaller(DoorProcess& door) {
  for (const std::string& keys : {std::string("\x1b[21~"), std::string("\x1b" "d"),
                                 std::string("\0D", 2), std::string("\0 ", 2)}) {
    door.TypeCaller(keys);
    ASSERT_TRUE(door.WaitForCallerText("Key: " + std::to_string(
                                           static_cast<unsigned char>(keys.back()))));
    ASSERT_TRUE(AtMenu(door));
  }
}

void ExpectNothingOfTheSysopsReachedTheCaller(const DoorProcess& door) {
  const std::string& wire = door.CallerBytes();
  for (const char* sysop_only : {"Time Left", "Security Level", "[HOME] For Help", "Chat Mode",
                                 "dropped to DOS", "Type EXIT"}) {
    EXPECT_EQ(wire.find(sysop_only), std::string::npos) << sysop_only << "\n" << door.Report();
  }
}

struct LineCase {
  const char* name;
  const char* keyword;  // of door.cfg
  const char* line;     // PAXLY_LINE, "" for none
  const char* console;  // PAXLY_CONSOLE, "" for none
  const char* refusal;  // what standard error then says, "" for nothing
};

void VisitOnTheCallersTerminal(const LineCase& c) {
  SCOPED_TRACE(c.name);
  DoorProcess door;
  DoorConfig config;
  config.keyword = c.keyword;
  door.WriteDoorConfig(config);
  door.WriteDoorSys();
  Door32Sys door32;  // telnet, handle 0
  door.WriteFile("DOOR32.SYS", door32.Text());
  DoorOptions o = Driver();
  o.env["PAXLY_LINE"] = c.line;
  o.env["PAXLY_CONSOLE"] = c.console;
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  ASSERT_TRUE(AtMenu(door));
  TrySysopKeysFromTheCaller(door);
  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
  ExpectNothingOfTheSysopsReachedTheCaller(door);
  EXPECT_FALSE(door.Caller().Contains("Time Left"));
  if (*c.refusal != '\0') {
    EXPECT_NE(door.StderrText().find(c.refusal), std::string::npos) << door.Report();
  }
}

// Every kind of line that can be a terminal, each the caller's own pty that is also the
// door's standard input and output (and controlling terminal).
TEST(ConsoleE2eTest, TheCallersTerminalIsNeverTheConsole) {
  const char* kCallers = "is the caller's line: no sysop console";
  const LineCase cases[] = {
      {"DOOR.SYS with COM1, no PAXLY_LINE (a board's stdio mode)", "GAP", "", "", ""},
      {"stdio", "GAP", "stdio", "", ""},
      {"fd:3, the same pty handed over", "GAP", "fd:3", "", ""},
      {"the pty opened as a serial device", "GAP", "/dev/fd/0", "", ""},
      {"DOOR32.SYS with the terminal as handle 0", "DOOR32", "", "", ""},
      {"PAXLY_CONSOLE names the controlling terminal", "GAP", "", "/dev/tty", kCallers},
      {"PAXLY_CONSOLE names standard input, line fd:3", "GAP", "fd:3", "/dev/fd/0", kCallers},
      {"PAXLY_CONSOLE under DOOR32.SYS", "DOOR32", "", "/dev/tty", kCallers},
  };
  for (const LineCase& c : cases) VisitOnTheCallersTerminal(c);
}

// The sysop watches from another terminal: the caller's screen and the status rows there,
// the sysop keys work from it, the chat reaches the caller and the shell runs on the
// sysop's terminal, not on the caller's.
TEST(ConsoleE2eTest, NamedConsoleShowsTheVisitAndTakesTheSysopKeys) {
  DoorProcess door;
  door.WriteDoorConfig();
  door.WriteDoorSys();
  DoorOptions o = Driver();
  o.console = SysopConsole::kNamedPty;
  o.env["COMSPEC"] = "/bin/sh";
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  ASSERT_TRUE(door.WaitForSysopTextAt(1, 1, kMenu));
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 2, "Security Level: 10"));
  EXPECT_TRUE(door.Sysop().HasTextAt(24, 2, "JOHN CALLER"));

  door.PressKey(Key::kF10);
  ASSERT_TRUE(door.WaitForCallerTextAt(11, 33, "[ Chat Mode ]"));
  door.TypeLocal("Hello from the sysop");
  ASSERT_TRUE(door.WaitForCallerTextAt(1, 1, "Hello from the sysop"));
  door.TypeCaller("hi");
  ASSERT_TRUE(door.WaitForSysopTextAt(12, 1, "hi"));
  door.PressKey(Key::kEscape);
  ASSERT_TRUE(door.WaitUntil([&] { return !door.Caller().Contains("Chat Mode"); },
                             "the chat ended"));

  door.PressAlt('d');
  ASSERT_TRUE(door.WaitForCallerText("Your sysop has dropped to DOS....."));
  ASSERT_TRUE(door.WaitForSysopText("Type EXIT to return to the door....."));
  door.TypeLocal("tty > SHELL.TTY; echo on-the-sysops-terminal; exit\r");
  ASSERT_TRUE(door.WaitForSysopText("on-the-sysops-terminal"));
  ASSERT_TRUE(door.WaitUntil(
      [&] { return door.ReadFile("SHELL.TTY").value_or("").ends_with("\n"); },
      "the shell's file"));
  EXPECT_EQ(door.CallerBytes().find("on-the-sysops-terminal"), std::string::npos);
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 2, "Security Level: 10"));
  const std::string tty = door.ReadFile("SHELL.TTY").value_or("");
  EXPECT_EQ(tty.rfind("/dev/pts/", 0), 0u) << tty;

  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_EQ(door.CallerBytes().find("Time Left"), std::string::npos);
}

// Every message meant for the sysop alone is kept in CONSOLE.<node id> (owner-only) in the
// door's directory, whatever the console: a board's pseudo-terminal nobody reads may be the
// only console there is. It also goes to standard error when that is the board's log, and
// never to the caller.
TEST(ConsoleE2eTest, ConsoleMessagesAreKeptInTheNodesFileUnderEveryConsole) {
  struct Case {
    const char* name;
    CallerLine line;
    SysopConsole console;
    bool stderr_on_caller_line;
    bool on_stderr;
  };
  const Case cases[] = {
      {"headless, standard error the caller's terminal", CallerLine::kStdioPty,
       SysopConsole::kHeadless, true, false},
      {"headless, standard error the board's log", CallerLine::kStdioPty, SysopConsole::kHeadless,
       false, true},
      {"the sysop's terminal as standard I/O", CallerLine::kSocketPair, SysopConsole::kPty, false,
       false},
      {"a terminal named in PAXLY_CONSOLE", CallerLine::kStdioPty, SysopConsole::kNamedPty, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorProcess door;
    DoorConfig config;
    config.locked_speed = 19200;  // "Serial port locked at: 19200" is such a message
    door.WriteDoorConfig(config);
    door.WriteDoorSys();
    DoorOptions o = Driver();
    o.line = c.line;
    o.console = c.console;
    o.stderr_on_caller_line = c.stderr_on_caller_line;
    if (c.line == CallerLine::kSocketPair) o.env["PAXLY_LINE"] = "fd:3";
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText(kMenu)) << door.Report();
    door.TypeCaller("q");
    ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
    EXPECT_TRUE(door.ExitsWith(0));
    EXPECT_EQ(door.ReadFile("CONSOLE.1").value_or(""), "\xFE Serial port locked at: 19200\r\n");
    struct stat st {};
    ASSERT_EQ(stat(door.PathOf("CONSOLE.1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(door.CallerBytes().find("Serial port locked"), std::string::npos);
    EXPECT_EQ(door.StderrText().find("Serial port locked") != std::string::npos, c.on_stderr)
        << door.StderrText();
  }

  // An error before the line is known (no drop file): the same file, not the caller.
  DoorProcess missing;
  missing.WriteDoorConfig();
  DoorOptions o = Driver();
  o.stderr_on_caller_line = true;
  ASSERT_TRUE(missing.Start(o));
  EXPECT_TRUE(missing.ExitsWith(0));
  EXPECT_NE(missing.ReadFile("CONSOLE.1").value_or("").find("DOOR.SYS not found!"),
            std::string::npos);
  EXPECT_EQ(missing.CallerBytes().find("ERROR"), std::string::npos) << missing.Report();
}

}  // namespace
}  // namespace paxly::e2e
