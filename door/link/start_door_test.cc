/*
 * Starts the door against a scripted drop file, caller's line, console and clock, then checks what
 * reached the caller, the sysop's screen and the door's directory. The StartDoorTest cases share a
 * temporary directory whose node number comes from DOOR.SYS, so a door that has started there
 * holds node 2 until it is destroyed. Cases about the end of a visit go through
 * RunWithExitHandler, which turns DoorExit and exceptions into the exit codes compared here. The
 * later cases need no door files: they draw the status rows directly or call the functions that
 * pick a line and a node id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/file_io_error.h"
#include "common/test_temp_dir.h"
#include "door/link/caller_io.h"
#include "door/link/line_choice.h"
#include "door/link/node_lock.h"
#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using testing::DoorFixture;
using testing::RowText;

const char kDoorSys[] =
    "COM1:\r\n14400\r\nx\r\n2\r\nx\r\nx\r\nx\r\nx\r\nx\r\nJOHN DOE\r\nTown\r\n555\r\nx\r\nx\r\n"
    "50\r\nx\r\nx\r\nx\r\n45\r\nGR\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\nx\r\n"
    "x\r\nx\r\nx\r\nx\r\nJD\r\nx\r\nY\r\n";

// A door directory made afresh for each test, with a remote caller's door over it that has not
// been started yet.
class StartDoorTest : public ::testing::Test {
 protected:
  StartDoorTest() {
    // The closing 0 is the locked speed. With none set, OpenCallerLine falls back to the connect
    // speed, which is how 14400 gets to the line.
    std::ofstream(dir_ / "door.cfg", std::ios::binary)
        << "GAP\r\n" << dir_.path().string() << "\r\nSam\r\nBBS\r\n0\r\n";
    std::ofstream(dir_ / "DOOR.SYS", std::ios::binary) << kDoorSys;
    f.caller.ConnectSpeed = 0;  // StartDoor learns it from the drop file
  }
  // Declared before f because f's initializer uses its path; members are destroyed in reverse, so
  // the door is gone before its directory is.
  testing::TempDir dir_;
  DoorFixture f{true, {}, dir_.path()};
};

TEST_F(StartDoorTest, ReadsTheCallerSetsTheLineAndDrawsTheStatusRows) {
  f.screen.WriteAt(1, 5, "old junk", 7);
  f.io->StartDoor({"door.cfg"});
  EXPECT_EQ(f.caller.FirstName, "JOHN");
  EXPECT_EQ(f.line.Speed(), 14400);
  EXPECT_EQ(f.Row(5), "");  // the console is cleared
  EXPECT_EQ(f.screen.WindowLast(), 23);
  const std::string top = f.Row(24), bottom = f.Row(25);
  EXPECT_EQ(top.substr(0, 10), " JOHN DOE ");
  // The text starts at column 66, offset 65 here, and the minutes are padded to three places: 0
  // becomes two spaces and "0".
  EXPECT_EQ(top.substr(65), "Time On  :   0");
  EXPECT_EQ(bottom.substr(0, 19), " Security Level: 50");
  EXPECT_EQ(bottom.substr(32, 15), "[HOME] For Help");
  EXPECT_EQ(bottom.substr(51, 7), "(14400)");  // centred at column 55
  EXPECT_EQ(bottom.substr(65), "Time Left : 45");
  // The last cell holds no text, so its attribute shows that the whole row was painted and not
  // just the words.
  EXPECT_EQ(f.screen.At(80, 25).attribute, 112);
  EXPECT_EQ(f.Wire(), "");  // nothing of it reaches the caller
  // StartDoor leaves the screen undrawn and the first key wait presents it. The typed key lets
  // that wait return.
  f.line.Type("k");
  f.io->GetKey();
  EXPECT_EQ(f.console.Presented(), f.screen);
}

TEST_F(StartDoorTest, IrqParameter) {
  f.io->StartDoor({"door.cfg", "5"});
  EXPECT_EQ(f.caller.Irq, 5);
  f.io.reset();  // its visit is over: the node is free for the next start
  // 16 is just above the range and -1 just below it; the run of nines has more digits than
  // LeadingNumber accepts and is handled as -1. The node is claimed before the IRQ is parsed, so
  // each g must be destroyed before the next door can start.
  for (const char* bad : {"16", "-1", "99999999999999999999999"}) {
    DoorFixture g{true, {}, dir_.path()};
    EXPECT_TRUE(DoorFixture::Ends([&] { g.io->StartDoor({"door.cfg", bad}); })) << bad;
    EXPECT_EQ(g.console.Messages().back(), "\xFE ERROR: Invalid Nonstandard IRQ!") << bad;
  }
  DoorFixture h{true, {}, dir_.path()};
  h.io->StartDoor({"door.cfg", "COM"});  // not a number: the standard line
  EXPECT_EQ(h.caller.Irq, 0);
}

TEST_F(StartDoorTest, ExitHandlerResetsColoursAndClearsOnlyTheStatusRows) {
  f.io->StartDoor({"door.cfg"});
  f.io->SetColor(14, 1);
  f.io->SendText("last words");
  int code = RunWithExitHandler(*f.io, [&] { f.io->EndVisit(); });
  EXPECT_EQ(code, 0);
  const std::string sent = f.Wire();
  // Ten characters is the length of the light grey on black sequence. ExitHandler has to flush it
  // before it lets go of the line, or the caller would keep yellow on blue.
  EXPECT_EQ(sent.substr(sent.size() - 10), "\x1b[0;37;40m");
  EXPECT_EQ(f.Row(1), "last words");
  EXPECT_EQ(f.Row(24), "");
  EXPECT_EQ(f.Row(25), "");
  EXPECT_EQ(f.screen.At(1, 24).attribute, 7);
  EXPECT_EQ(f.console.Presented(), f.screen);
  EXPECT_TRUE(f.line.DtrHistory().empty());  // DTR left raised
}

TEST_F(StartDoorTest, RunTimeErrorRunsTheExitHandlerAndSaysWhat) {
  f.io->StartDoor({"door.cfg"});
  int code = RunWithExitHandler(*f.io, [] { throw FileIoError("PAXLY.LOG", "disk full"); });
  EXPECT_EQ(code, kRunTimeErrorExitCode);
  EXPECT_EQ(f.console.Messages().back(), "\xFE Run-time input/output error: PAXLY.LOG: disk full");
  // The caller gets the colour reset alone; the error text stays on the sysop's side.
  EXPECT_EQ(f.Wire(), "\x1b[0;37;40m");
  // The message is written before ExitHandler runs, and survives because only rows 24 and 25 are
  // cleared there.
  EXPECT_EQ(f.Row(1), "\xFE Run-time input/output error: PAXLY.LOG: disk full");
  EXPECT_EQ(f.Row(25), "");
  EXPECT_EQ(f.console.Presented(), f.screen);
}

TEST_F(StartDoorTest, F9EndsThroughTheExitHandler) {
  f.io->StartDoor({"door.cfg"});
  f.console.PressExtended(kScanF9);
  bool returned = false;
  // F9 throws DoorExit{0} from inside the key wait, so the statement after GetKey is never
  // reached.
  EXPECT_EQ(RunWithExitHandler(*f.io, [&] { f.io->GetKey(); returned = true; }), 0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(f.Row(25), "");
}

// The opener is told about the line once it is open: its descriptors (for the same-device
// rule), whether it is our standard I/O, and where headless messages go.
TEST_F(StartDoorTest, ConsoleOpenerIsToldAboutTheOpenedLine) {
  std::optional<ConsoleRequest> told;
  f.io->SetConsoleOpener([&](const ConsoleRequest& request) -> std::unique_ptr<Console> {
    told = request;
    return std::make_unique<FakeConsole>();
  });
  f.io->StartDoor({"door.cfg"});
  ASSERT_TRUE(told.has_value());
  EXPECT_FALSE(told->local_visit);
  // A line already open overrides the descriptors its name would give, so both of its ends are
  // compared with the sysop's terminal.
  EXPECT_EQ(told->line_descriptors, (std::vector<int>{f.line.Descriptor(), f.line.OutputDescriptor()}));
  EXPECT_EQ(told->message_file, dir_.path() / "CONSOLE.2");  // no WCNODEID: the drop file's node
}

TEST_F(StartDoorTest, MessagesAndBellsBeforeTheConsoleOpensReachItOnce) {
  FakeConsole* real = nullptr;
  f.io->SetConsoleOpener([&](const ConsoleRequest&) -> std::unique_ptr<Console> {
    auto console = std::make_unique<FakeConsole>(true);
    // The door takes ownership of the console, so this pointer is good only while f.io lives and
    // keeps it.
    real = console.get();
    return console;
  });
  // Without the drop file the start fails before OpenCallerLine, so no console is open yet when
  // the message is made.
  std::filesystem::remove(dir_ / "DOOR.SYS");
  EXPECT_EQ(RunWithExitHandler(*f.io, [&] { f.io->StartDoor({"door.cfg"}); }), 0);
  ASSERT_NE(real, nullptr);  // opened by the exit handler
  EXPECT_EQ(real->Bells(), 2);
  ASSERT_EQ(real->Messages().size(), 1u);
  EXPECT_EQ(real->Messages()[0].rfind("\xFE ERROR: ", 0), 0u);
  EXPECT_EQ(f.console.Bells(), 0);
  EXPECT_TRUE(f.console.Messages().empty());
  EXPECT_EQ(real->Presented().At(1, 1).glyph, 0xFE);
}

// A second start on a node that another door holds tells its caller, leaves its note on the
// console alone (no terminal of the running visit's, nothing in the node's console file) and
// ends with its own status, having written no file of the node.
TEST_F(StartDoorTest, ASecondStartOnANodeInUseIsTurnedAway) {
  // Held to the end of the test. It is claimed before the first listing, so the lock's own file
  // does not count as a change.
  NodeLock running;
  ASSERT_EQ(running.Claim(dir_.path(), "2"), NodeClaim::kHeld);  // no WCNODEID: DOOR.SYS's node
  auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting makes the two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  std::optional<ConsoleRequest> told;
  FakeConsole* opened = nullptr;
  f.io->SetConsoleOpener([&](const ConsoleRequest& request) -> std::unique_ptr<Console> {
    told = request;
    auto console = std::make_unique<FakeConsole>(true);
    opened = console.get();
    return console;
  });
  // The node number is known only after DOOR.SYS is read; the claim on "2" then fails and
  // TurnAwayFromBusyNode throws this exit code.
  EXPECT_EQ(RunWithExitHandler(*f.io, [&] { f.io->StartDoor({"door.cfg"}); }),
            kNodeInUseExitCode);
  EXPECT_NE(f.line.Sent().find("Node 2 is busy. Please try again later."), std::string::npos)
      << f.line.Sent();
  ASSERT_TRUE(told.has_value());
  EXPECT_TRUE(told->headless_only);
  EXPECT_TRUE(told->message_file.empty());
  ASSERT_NE(opened, nullptr);
  ASSERT_FALSE(opened->Messages().empty());
  const std::string note = "\xFE Node 2 is in use by another door: this start was turned away.";
  EXPECT_EQ(opened->Messages().back(), note);
  // Nothing of the node's is touched but the one line appended to its message file.
  std::vector<std::string> expected = before;
  // Appending the note creates the file, which was absent from the first listing.
  expected.push_back("CONSOLE.2");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(), expected);
  std::ifstream kept(dir_.path() / "CONSOLE.2", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), note + "\r\n");
}

TEST_F(StartDoorTest, AnUnopenableLineEndsWithAMessage) {
  // No line is handed in, so OpenCallerLine must open the one named by PAXLY_LINE. The LineError
  // it gets becomes a message and DoorExit.
  DoorIo io(f.caller, f.screen, f.console, f.clock, nullptr, {{"PAXLY_LINE", "bogus:1"}},
            nullptr, dir_.path());
  EXPECT_TRUE(DoorFixture::Ends([&] { io.StartDoor({"door.cfg"}); }));
  EXPECT_EQ(f.console.Messages().back().rfind("\xFE ERROR: Unable to open the caller's line: ", 0),
            0u);
}

TEST(StatusLine, HomeShowsTheHelpAndBackWithBlanking) {
  DoorFixture f;
  f.caller.UserName = "A VERY LONG NAME INDEED";
  f.caller.DoorName = "Link Driver";
  f.caller.SecurityLevel = 10;
  f.io->DrawStatusLine(true);
  // The 11 letters are centred on column 40: 40 - 11 / 2 = 35, offset 34.
  EXPECT_EQ(f.Row(24).substr(34, 11), "Link Driver");
  f.console.PressExtended(kScanHome);
  // Home is handled inside GetKey and returns no key, so the caller's "k" is what ends the wait.
  f.line.Type("k");
  EXPECT_EQ(f.io->GetKey(), 'k');
  EXPECT_TRUE(f.io->HelpShown());
  EXPECT_EQ(f.Row(24), " [F6] Take 5 Minutes         [ALT]+[D] Drop To DOS              [F9] Quit Door");
  EXPECT_EQ(f.Row(25), " [F7] Give 5 Minutes         [F10] Chat Mode");
  f.console.PressExtended(kScanHome);
  f.line.Type("k");
  f.io->GetKey();
  EXPECT_FALSE(f.io->HelpShown());
  EXPECT_EQ(f.Row(24).substr(0, 26), " A VERY LONG NAME INDEED  ");
  EXPECT_EQ(f.Row(25).substr(0, 19), " Security Level: 10");
  EXPECT_EQ(f.Row(25).substr(65), "Time Left : 60");
  EXPECT_EQ(f.Row(24).find("Drop To DOS"), std::string::npos);  // blanked first
  EXPECT_EQ(f.Wire(), "");
}

TEST(StatusLine, LocalVisitAndTheMinuteCounters) {
  DoorFixture f(false);
  // 125 seconds count as 2 whole minutes, which leaves 58 of the 60 allowed.
  f.clock.Advance(std::chrono::seconds(125));
  f.io->DrawStatusLine(false);
  EXPECT_EQ(f.Row(24).substr(65), "Time On  :   2");
  // Seven characters centred on column 55 start at column 52; the slice begins one column earlier
  // to show the blank before them.
  EXPECT_EQ(f.Row(25).substr(50, 7), " (LOCAL");
  EXPECT_EQ(f.Row(25).substr(65), "Time Left : 58");
}

TEST(LineChoice, EnvironmentDoor32HintAndComPorts) {
  CallerInfo caller;
  caller.ComPort = 2;
  EXPECT_EQ(CallerLineSpec(caller, {}), "stdio");  // never /dev/ttyS1 on a guess
  // The variable is matched by port number: PAXLY_COM1 says nothing about port 2.
  EXPECT_EQ(CallerLineSpec(caller, {{"PAXLY_COM1", "/dev/ttyUSB0"}}), "stdio");
  EXPECT_EQ(CallerLineSpec(caller, {{"PAXLY_COM2", "/dev/ttyUSB0"}}), "/dev/ttyUSB0");
  EXPECT_EQ(CallerLineSpec(caller, {{"PAXLY_LINE", "fd:5,telnet"}}), "fd:5,telnet");
  caller.ComPort = 0;
  // Neither a port nor a variable means no line at all, unlike the local drop file type below,
  // which gives "stdio" with the same port 0.
  EXPECT_EQ(CallerLineSpec(caller, {}), std::nullopt);
  caller.CommType = DropCommType::kLocal;
  caller.CommHandle = -1;  // Synchronet on standard I/O
  EXPECT_EQ(CallerLineSpec(caller, {}), "stdio");
  caller.CommHandle = 987654;  // not an open descriptor
  EXPECT_EQ(CallerLineSpec(caller, {}), "stdio");
  EXPECT_TRUE(CallerOnStdio("stdio"));
  EXPECT_TRUE(CallerOnStdio("fd:0,telnet"));
  EXPECT_FALSE(CallerOnStdio("fd:3"));
}

TEST(LineChoice, DescriptorsANameStandsForAndTheNodeIdOfFiles) {
  // Options after the comma do not change the descriptors; standard I/O stands for both input and
  // output.
  EXPECT_EQ(NamedLineDescriptors("stdio,telnet"), (std::vector<int>{0, 1}));
  EXPECT_EQ(NamedLineDescriptors("fd:7"), (std::vector<int>{7}));
  EXPECT_EQ(NamedLineDescriptors("fd:x"), (std::vector<int>{}));
  // A device path has no descriptor until it is opened.
  EXPECT_EQ(NamedLineDescriptors("/dev/ttyUSB0"), (std::vector<int>{}));
  EXPECT_EQ(NodeIdForFiles({{"WCNODEID", "12"}}, 3), "12");
  // The id becomes part of file names such as "CONSOLE.12", where a slash would lead to another
  // directory. An id refused here gives way to the drop file's number.
  for (const char* unsafe : {"", "../x", "a/b", "c:"}) {
    EXPECT_EQ(NodeIdForFiles({{"WCNODEID", unsafe}}, 3), "3") << unsafe;
  }
  EXPECT_EQ(NodeIdForFiles({}, 4), "4");
}

}  // namespace
}  // namespace paxly
