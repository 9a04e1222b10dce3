// End-to-end tests of the door's link layer: the link driver (door/link/link_driver.cc) run
// as a BBS runs a door, with a caller on each kind of line and the sysop at a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "test/e2e/harness.h"

namespace paxly::e2e {
namespace {

constexpr char kMenu[] = "Link driver: T=text A=ANSI R=RIP M=minutes Q=quit";
constexpr char kCarrierLost[] = "Loss of Carrier Detected!  Returning to BBS!";
constexpr char kInactive[] = "Keyboard input time has expired!";
constexpr char kTimeUp[] = "Sorry, your time has expired!";
constexpr char kMorePrompt[] = "<S>top, <N>onstop, <ENTER> to continue";

// Ends of a visit run a few minutes of door time; at x60 they take seconds.
constexpr char kFastClock[] = "+0 x60";

// The colour sequences the door sends (fore + 16 x back).
constexpr char kWhite[] = "\x1b[0;1;37;40m";
constexpr char kGrey[] = "\x1b[0;37;40m";
constexpr char kYellow[] = "\x1b[0;1;33;40m";

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// A door directory as a BBS leaves it: door.cfg naming DOOR.SYS beside it.
void Prepare(DoorProcess& door, DoorSys sys = {}) {
  door.WriteDoorConfig();
  door.WriteDoorSys(sys);
}

DoorOptions Driver(CallerLine line = CallerLine::kSocketPair) {
  DoorOptions o;
  o.program = LINK_DRIVER_PATH;
  o.args = {"door.cfg"};
  o.line = line;
  return o;
}

// The menu line as SendLine puts it on the wire after the driver's SetColor(15, 0): the text,
// the line end in light grey, the colour again, then the driver's own SetColor(7, 0).
std::string MenuOnWire() {
  return std::string(kWhite) + kMenu + kGrey + "\r\n" + kWhite + kGrey;
}

// Waits until the driver has sent the whole menu line and waits for a key.
testing::AssertionResult AtMenu(DoorProcess& door) {
  return door.WaitUntil([&] { return door.CallerBytes().ends_with(MenuOnWire()); },
                        "the menu line, complete on the wire");
}

// A line the driver sends in light grey.
std::string GreyLineOnWire(const std::string& text) {
  return text + kGrey + "\r\n" + kGrey;
}

TEST(LinkE2eTest, OrderlyVisitPutsExactlyTheseBytesOnTheWire) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  door.TypeCaller("x");
  ASSERT_TRUE(door.WaitForCallerText("Key: 120"));
  door.TypeCaller("q");
  ASSERT_TRUE(door.ExitsWith(0));
  std::string expected = MenuOnWire() + GreyLineOnWire("Key: 120") + MenuOnWire() +
                         GreyLineOnWire("Goodbye") + kGrey;  // the exit handler's SetColor(7, 0)
  EXPECT_EQ(door.CallerBytes(), expected);
  // The status rows are the sysop's alone.
  EXPECT_EQ(door.CallerBytes().find("Time Left"), std::string::npos);
}

// The same visit over every kind of line shows the caller the same bytes, and a carrier
// that drops at the key prompt ends it with the message and exit code 0.
TEST(LinkE2eTest, EveryLineKindShowsTheSameVisit) {
  struct Case {
    const char* name;
    CallerLine line;
  };
  const Case cases[] = {
      {"fd:3", CallerLine::kSocketPair},
      {"stdio", CallerLine::kStdio},
      {"stdio on a terminal", CallerLine::kStdioPty},
      {"tcp", CallerLine::kTcp},
      {"pty as a serial port", CallerLine::kPtySerial},
  };
  std::string first_wire;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorProcess door;
    Prepare(door);
    ASSERT_TRUE(door.Start(Driver(c.line)));
    ASSERT_TRUE(door.WaitForCallerText(kMenu));
    door.TypeCaller("M");
    ASSERT_TRUE(door.WaitForCallerText("Minutes on: 0 left: 60"));
    door.TypeCaller(std::string("\xE1\x00", 2));
    ASSERT_TRUE(door.WaitForCallerText("Key: 225"));
    ASSERT_TRUE(door.WaitForCallerText("Key: 0"));
    door.Settle(Millis{200});
    std::string wire = door.CallerBytes();
    door.DropCarrier();
    EXPECT_TRUE(door.ExitsWith(0));
    if (c.line != CallerLine::kStdio && c.line != CallerLine::kStdioPty) {
      EXPECT_TRUE(door.Sysop().Contains(kCarrierLost)) << door.Report();
    }
    if (first_wire.empty()) {
      first_wire = wire;
    } else {
      EXPECT_EQ(wire, first_wire);
    }
  }
}

// A caller on the door's own terminal (standard input and output): raw while the door runs,
// the terminal's modes given back at the end.
TEST(LinkE2eTest, StdioTerminalIsRawDuringTheVisitAndRestoredAfter) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver(CallerLine::kStdioPty)));
  ASSERT_TRUE(AtMenu(door));
  EXPECT_FALSE(door.CallerLineCooked());
  door.TypeCaller("q");
  ASSERT_TRUE(door.ExitsWith(0));
  EXPECT_TRUE(door.CallerLineCooked());
}

// DOOR32.SYS as today's boards write it, with no PAXLY_LINE: the handle is used when it is a
// socket or a terminal, else the caller is on standard input and output.
struct Door32Case {
  const char* board;
  CallerLine line;
  int comm_type;
  long handle;
  long time_left;
};

void Door32Visit(const Door32Case& c) {
  SCOPED_TRACE(c.board);
  DoorProcess door;
  DoorConfig config;
  config.keyword = "DOOR32";
  door.WriteDoorConfig(config);
  Door32Sys sys;
  sys.comm_type = c.comm_type;
  sys.handle = c.handle;
  sys.time_left = c.time_left;
  door.WriteFile("DOOR32.SYS", sys.Text());
  DoorOptions o = Driver(c.line);
  o.env["PAXLY_LINE"] = "";  // removed: the drop file decides
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(AtMenu(door));
  door.TypeCaller("M");
  ASSERT_TRUE(door.WaitForCallerText("Minutes on: 0 left: 60"));
  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(LinkE2eTest, Door32LinesAsBoardsHandThemOver) {
  const Door32Case cases[] = {
      {"Synchronet: type 0, handle -1, stdio", CallerLine::kStdio, 0, -1, 60},
      // A terminal handed over as a descriptor goes raw: no CR added to LF, keys at once.
      {"Mystic: type 2, handle 0, a pty", CallerLine::kStdioPty, 2, 0, 60},
      {"WWIV: type 0, a live socket, seconds", CallerLine::kSocketPair, 0, 3, 3600},
  };
  for (const Door32Case& c : cases) Door32Visit(c);
}

// XOFF from the caller holds the door's output until the caller sends any byte.
TEST(LinkE2eTest, XoffHoldsOutputUntilAnyByte) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(AtMenu(door));
  door.TypeCaller("\x13");
  door.Settle(Millis{200});
  door.TypeLocal("x");  // the sysop's key: the door answers on the line
  door.Settle(Millis{500});
  EXPECT_EQ(door.CallerBytes(), MenuOnWire()) << "nothing sent while held";
  door.TypeCaller("z");
  ASSERT_TRUE(door.WaitForCallerText("Key: 120"));
  ASSERT_TRUE(door.WaitForCallerText("Key: 122"));
  EXPECT_EQ(Count(door.CallerBytes(), "Key: "), 2u) << "XOFF is not a key";
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// The telnet filter between the socket and the door: negotiation refused or answered, not
// shown as keys; IAC IAC is one 0xFF; CR NUL is one CR.
TEST(LinkE2eTest, TelnetLineFiltersTheStream) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver(CallerLine::kSocketPairTelnet)));
  ASSERT_TRUE(AtMenu(door));
  size_t before = door.CallerBytes().size();
  door.TypeCaller("\xFF\xFD\x18");  // IAC DO TERMINAL-TYPE
  ASSERT_TRUE(door.WaitUntil([&] { return door.CallerBytes().size() > before; },
                             "an answer to IAC DO TERMINAL-TYPE"));
  door.Settle(Millis{200});
  std::string answer = door.CallerBytes().substr(before);
  EXPECT_TRUE(answer == "\xFF\xFC\x18" || answer == "\xFF\xFB\x18")
      << "answer bytes: " << testing::PrintToString(answer);
  door.TypeCaller(std::string("\xFF\xFF\r\x00", 4));
  ASSERT_TRUE(door.WaitForCallerText("Key: 255"));
  ASSERT_TRUE(door.WaitForCallerText("Key: 13"));
  door.TypeCaller("z");
  ASSERT_TRUE(door.WaitForCallerText("Key: 122"));
  EXPECT_EQ(Count(door.CallerBytes(), "Key: "), 3u) << "no key from the negotiation or the NUL";
  // A stream cut in the middle of a negotiation: the carrier is gone, nothing hangs.
  door.TypeCaller("\xFF\xFD");
  door.DropCarrier();
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_TRUE(door.Sysop().Contains(kCarrierLost));
}

// A telnet visit asks for character mode and the door's own echo once, before anything
// else; a client that refuses all of it still has a working visit, and gets no answer to
// its refusals.
TEST(LinkE2eTest, TelnetVisitStartsWithTheNegotiationsAndWorksWhenRefused) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver(CallerLine::kSocketPairTelnet)));
  ASSERT_TRUE(AtMenu(door));
  const std::string start = "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03";  // WILL ECHO, WILL SGA, DO SGA
  EXPECT_TRUE(door.CallerBytes().starts_with(start + kWhite))
      << testing::PrintToString(door.CallerBytes().substr(0, 24));
  EXPECT_EQ(Count(door.CallerBytes(), start), 1u);
  const size_t before = door.CallerBytes().size();
  door.TypeCaller("\xFF\xFE\x01\xFF\xFE\x03\xFF\xFC\x03");  // DONT ECHO, DONT SGA, WONT SGA
  door.TypeCaller("z");
  ASSERT_TRUE(door.WaitForCallerText("Key: 122"));
  door.Settle(Millis{200});
  EXPECT_EQ(door.CallerBytes().substr(before), GreyLineOnWire("Key: 122") + MenuOnWire());
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// The sysop's terminal with a TERM that is not set or unknown is driven as xterm, so the
// console still shows; a dumb one cannot be, and standard error says why there is none.
TEST(LinkE2eTest, AnUnsetOrUnknownTermStillGivesAConsoleAndADumbOneSaysWhy) {
  for (const char* term : {"", "no-such-terminal"}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    DoorProcess door;
    Prepare(door);
    DoorOptions o = Driver();
    o.term = term;
    ASSERT_TRUE(door.Start(o));
    EXPECT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left : 60"));
    door.TypeCaller("q");
    EXPECT_TRUE(door.ExitsWith(0));
  }
  DoorProcess door;
  Prepare(door);
  DoorOptions o = Driver();
  o.term = "dumb";
  o.capture_stderr = true;
  ASSERT_TRUE(door.Start(o));
  EXPECT_TRUE(door.WaitForStderr("TERM is dumb: no sysop console for this visit"));
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(LinkE2eTest, StatusRowsAndTheirHelpForm) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left : 60"));
  const Terminal& s = door.Sysop();
  EXPECT_TRUE(s.HasTextAt(24, 2, "JOHN CALLER "));
  EXPECT_TRUE(s.HasTextAt(24, 35, "Link Driver"));
  EXPECT_TRUE(s.HasTextAt(24, 66, "Time On  :   0"));
  EXPECT_TRUE(s.HasTextAt(25, 2, "Security Level: 10"));
  EXPECT_TRUE(s.HasTextAt(25, 33, "[HOME] For Help"));
  EXPECT_TRUE(s.HasTextAt(25, 52, "(38400)"));
  for (int col : {1, 20, 40, 80}) {
    EXPECT_EQ(s.At(24, col).PcAttribute(), 0x70) << "row 24 column " << col;
    EXPECT_EQ(s.At(25, col).PcAttribute(), 0x70) << "row 25 column " << col;
  }

  door.PressKey(Key::kHome);
  ASSERT_TRUE(door.WaitForSysopTextAt(24, 2, "[F6] Take 5 Minutes"));
  EXPECT_TRUE(s.HasTextAt(24, 30, "[ALT]+[D] Drop To DOS"));
  EXPECT_TRUE(s.HasTextAt(24, 65, "[F9] Quit Door"));
  EXPECT_TRUE(s.HasTextAt(25, 2, "[F7] Give 5 Minutes"));
  EXPECT_TRUE(s.HasTextAt(25, 30, "[F10] Chat Mode"));
  EXPECT_FALSE(s.Contains("Security Level")) << "the help form is drawn on blanked rows";

  door.PressKey(Key::kHome);
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 2, "Security Level: 10"));
  EXPECT_FALSE(s.Contains("[F6]"));
  EXPECT_EQ(door.CallerBytes(), MenuOnWire()) << "the sysop's keys send nothing to the caller";
}

TEST(LinkE2eTest, SysopTimeKeysAndQuit) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left : 60"));
  door.PressKey(Key::kF7);
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left : 65"));
  door.PressKey(Key::kF6);
  door.PressKey(Key::kF6);
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left : 55"));
  door.TypeCaller("M");
  ASSERT_TRUE(door.WaitForCallerText("Minutes on: 0 left: 55"));
  door.PressKey(Key::kF9);
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_TRUE(door.CallerBytes().ends_with(std::string(kGrey))) << "SetColor(7, 0) at the end";
}

// F6 twice on a caller with 8 minutes left: the next key wait ends the visit.
TEST(LinkE2eTest, TakingTheLastMinutesEndsTheVisit) {
  DoorProcess door;
  DoorSys sys;
  sys.minutes = 8;
  Prepare(door, sys);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left :  8"));
  door.PressKey(Key::kF6);
  ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left :  3"));
  door.PressKey(Key::kF6);
  ASSERT_TRUE(door.WaitForCallerText(kTimeUp));
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_NE(door.CallerBytes().find(std::string(kYellow) + kGrey + "\r\n"), std::string::npos)
      << "the message is sent in yellow after an empty line";
}

// The three outside ends, with faketime running the door's clock fast. Each leaves its
// message on both screens; the sysop's terminal keeps it after the door has ended, with only
// the status rows cleared.
TEST(LinkE2eTest, OutsideEndsShowTheirMessages) {
  struct Case {
    const char* name;
    int minutes;   // in DOOR.SYS
    bool hangup;   // SIGHUP instead of waiting
    const char* message;
    const char* faketime;
  };
  const Case cases[] = {
      {"inactivity", 60, false, kInactive, kFastClock},
      {"inactivity past midnight", 60, false, kInactive, "@2026-12-22 23:58:30 x60"},
      {"time limit", 1, false, kTimeUp, kFastClock},
      {"SIGHUP", 60, true, kCarrierLost, kFastClock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorProcess door;
    DoorSys sys;
    sys.minutes = c.minutes;
    Prepare(door, sys);
    DoorOptions o = Driver();
    o.faketime = c.faketime;
    o.env["TZ"] = "UTC";
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText(kMenu));
    if (c.hangup) {
      door.Settle();
      door.SendHangup();
    }
    if (c.message == kInactive) {
      // The status rows are refreshed at every lapse of a minute; the end comes after the
      // third, just over three minutes without a key.
      ASSERT_TRUE(door.WaitForSysopTextAt(24, 66, "Time On  :   2", Millis{20000}));
      EXPECT_FALSE(door.Caller().Contains(kInactive)) << "ended before the third lapse";
    }
    ASSERT_TRUE(door.WaitForSysopText(c.message, Millis{20000}));
    EXPECT_TRUE(door.ExitsWith(0, Millis{20000}));
    if (!c.hangup) {
      EXPECT_TRUE(door.Caller().Contains(c.message));
    }
    const Terminal& s = door.Sysop();
    std::optional<Position> at = s.Find(c.message);
    ASSERT_TRUE(at) << door.Report();
    EXPECT_EQ(*at, (Position{22, 1})) << "SendLine from row 23 leaves it on row 22";
    EXPECT_EQ(s.At(22, 1).PcFore(), 14);
    EXPECT_EQ(s.Row(24), "");
    EXPECT_EQ(s.Row(25), "");
    EXPECT_FALSE(s.AltScreen());
  }
}

// ShowTextFile's more-prompt after every 24 lines, with Enter, S and N.
TEST(LinkE2eTest, TextFileWithTheMorePrompt) {
  struct Case {
    int lines;
    std::string keys;       // typed at each prompt, in turn
    size_t prompts;         // shown
    int last_line;          // last line shown
  };
  const Case cases[] = {
      {23, "", 0, 23},
      {24, "\r", 1, 24},
      {30, "\r", 1, 30},
      {30, "s", 1, 24},
      {60, "N", 1, 60},
      {60, "\r\r", 2, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, keys " + testing::PrintToString(c.keys));
    DoorProcess door;
    Prepare(door);
    std::string text;
    for (int i = 1; i <= c.lines; ++i) text += "Line " + std::to_string(100 + i) + "\r\n";
    door.WriteFile("TEST.TXT", text);
    ASSERT_TRUE(door.Start(Driver()));
    ASSERT_TRUE(door.WaitForCallerText(kMenu));
    door.TypeCaller("T");
    for (size_t k = 1; k <= c.keys.size(); ++k) {
      ASSERT_TRUE(door.WaitUntil(
          [&] { return door.CallerBytes().ends_with(std::string(kMorePrompt) + kGrey); },
          "more-prompt " + std::to_string(k) + ", the colours restored after it"));
      Cell first = door.Caller().At(door.Caller().Find(kMorePrompt)->row, 1);
      EXPECT_EQ(first.PcFore(), 15) << "the prompt is white";
      door.TypeCaller("x");  // not an answer: the prompt stays
      door.TypeCaller(std::string(1, c.keys[k - 1]));
      ASSERT_TRUE(door.WaitUntil([&] { return Count(door.CallerBytes(), "\b \b") == 38 * k; },
                                 "prompt " + std::to_string(k) + " erased"));
    }
    ASSERT_TRUE(door.WaitForCallerText("Text file result: 0"));
    const std::string& wire = door.CallerBytes();
    EXPECT_EQ(Count(wire, kMorePrompt), c.prompts);
    EXPECT_EQ(Count(wire, "\b \b"), 38 * c.prompts);
    EXPECT_NE(wire.find("Line " + std::to_string(100 + c.last_line)), std::string::npos);
    EXPECT_EQ(wire.find("Line " + std::to_string(101 + c.last_line)), std::string::npos);
    door.TypeCaller("q");
    EXPECT_TRUE(door.ExitsWith(0));
  }
}

TEST(LinkE2eTest, MissingTextFileSendsNothing) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  door.TypeCaller("T");
  ASSERT_TRUE(door.WaitForCallerText("Text file result: "));
  door.Settle(Millis{100});
  EXPECT_TRUE(door.CallerBytes().starts_with(MenuOnWire() + "Text file result: "));
  EXPECT_FALSE(door.Caller().Contains("Text file result: 0"));
}

// DetectAnsi and DetectRip against a terminal that answers and one that does not.
TEST(LinkE2eTest, AnsiAndRipDetection) {
  const std::string ansi_query = "\x1b[6n\b \b\b \b\b \b\b \b";
  const std::string rip_query = "\x1b[!\b \b\b \b\b \b";
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answering terminal" : "silent terminal");
    DoorProcess door;
    Prepare(door);
    DoorOptions o = Driver();
    o.caller_answers_queries = answers;
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText(kMenu));
    door.TypeCaller("A");
    ASSERT_TRUE(door.WaitForCallerText(answers ? "ANSI: yes" : "ANSI: no"));
    EXPECT_NE(door.CallerBytes().find(ansi_query), std::string::npos);
    door.TypeCaller("R");
    ASSERT_TRUE(door.WaitForCallerBytes(rip_query));
    if (answers) door.TypeCaller("RIPSCRIP015400");
    // On the wire, not the screen: to an ANSI terminal the query ESC [! and the blanks
    // after it are the start of an unknown sequence, which takes the next letter sent.
    ASSERT_TRUE(door.WaitForCallerBytes(answers ? "RIP: yes" : "RIP: no"));
    // The rest of the reply was taken by the detector, not left as keys.
    door.TypeCaller("q");
    EXPECT_TRUE(door.ExitsWith(0));
    EXPECT_EQ(Count(door.CallerBytes(), "Key: "), 0u);
  }
}

// A local visit: no line, the name asked on the console, keys typed there.
TEST(LinkE2eTest, LocalVisitAsksTheName) {
  DoorProcess door;
  door.WriteDoorConfig();  // no drop file: /L never reads it
  DoorOptions o = Driver(CallerLine::kNone);
  o.args = {"door.cfg", "/l"};
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(door.WaitForSysopText(Cp437ToUtf8("\xFE Local Logon")));
  ASSERT_TRUE(door.WaitForSysopText("Please enter your name: "));
  door.TypeLocal("\r");
  door.TypeLocal("Sam Sysop\r");
  ASSERT_TRUE(door.WaitForSysopText(kMenu));
  EXPECT_GE(Count(door.ConsoleBytes(), "Please enter your name"), 1u);
  EXPECT_TRUE(door.Sysop().HasTextAt(24, 2, "Sam Sysop "));
  EXPECT_TRUE(door.Sysop().HasTextAt(25, 52, "(LOCAL)"));
  door.TypeLocal("x");
  ASSERT_TRUE(door.WaitForSysopText("Key: 120"));
  door.TypeLocal("A");
  ASSERT_TRUE(door.WaitForSysopText("ANSI: yes"));
  door.TypeLocal("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// A drop file that is not there: the message stays on the sysop's terminal after the end
// and, with no terminal, goes to standard error.
TEST(LinkE2eTest, MissingDropFileMessage) {
  for (SysopConsole console : {SysopConsole::kPty, SysopConsole::kHeadless}) {
    DoorProcess door;
    door.WriteDoorConfig();
    DoorOptions o = Driver();
    o.console = console;
    ASSERT_TRUE(door.Start(o));
    EXPECT_TRUE(door.ExitsWith(0));
    // A drop path of this system is named as it is (upper-cased it would name nothing), with
    // one kind of separator.
    const std::string message = "ERROR: " + door.Dir().string() + "/DOOR.SYS not found!";
    if (console == SysopConsole::kPty) {
      EXPECT_TRUE(door.Sysop().Contains(Cp437ToUtf8("\xFE ") + message)) << door.Report();
    } else {
      EXPECT_NE(door.StderrText().find(message), std::string::npos) << door.Report();
    }
    EXPECT_EQ(door.CallerBytes().find("ERROR"), std::string::npos) << "never to the caller";
  }
}

// Two bells before the error message, although they are rung before the door has opened
// the sysop's terminal.
TEST(LinkE2eTest, DropFileErrorRingsTwice) {
  DoorProcess door;
  door.WriteDoorConfig();
  ASSERT_TRUE(door.Start(Driver()));
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_EQ(door.Sysop().Bells(), 2);
}

// F10 opens the split-screen chat on the caller's screen; ESC ends it and the screen the
// caller had is painted again.
TEST(LinkE2eTest, ChatAndRepaint) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  door.TypeCaller("x");
  ASSERT_TRUE(door.WaitForCallerText("Key: 120"));
  door.Settle(Millis{100});
  std::vector<std::string> before = door.Caller().Rows();
  // The console's window shows what the caller's terminal shows, colours included.
  for (int row = 1; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) {
      Cell local = door.Sysop().At(row, col), remote = door.Caller().At(row, col);
      ASSERT_EQ(local.ch, remote.ch) << "row " << row << " column " << col;
      if (local.ch != U' ') {
        ASSERT_EQ(local.PcAttribute(), remote.PcAttribute()) << "row " << row << " column " << col;
      }
    }
  }
  door.PressKey(Key::kF10);
  ASSERT_TRUE(door.WaitForCallerTextAt(11, 33, "[ Chat Mode ]"));
  EXPECT_TRUE(door.Caller().HasTextAt(11, 1, "\u2550\u2550\u2550\u2550"));
  door.TypeLocal("Hi there");
  ASSERT_TRUE(door.WaitForCallerTextAt(1, 1, "Hi there"));
  EXPECT_EQ(door.Caller().At(1, 1).PcFore(), 15);
  door.TypeCaller("hello");
  ASSERT_TRUE(door.WaitForCallerTextAt(12, 1, "hello"));
  EXPECT_EQ(door.Caller().At(12, 1).PcFore(), 11);
  ASSERT_TRUE(door.WaitForSysopTextAt(12, 1, "hello"));
  door.PressKey(Key::kEscape);
  ASSERT_TRUE(door.WaitUntil([&] { return !door.Caller().Contains("Chat Mode"); },
                             "the chat ended"));
  door.Settle(Millis{200});
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(door.Caller().Row(row), before[row - 1]) << "row " << row;
  }
  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
}

// The sysop's half scrolls on the return typed on its last row: the last four lines move to
// rows 1-4 and writing goes on at row 5, on the caller's screen as on the console.
TEST(LinkE2eTest, ChatHalfScrollsAtItsLastRow) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(AtMenu(door));
  door.PressKey(Key::kF10);
  ASSERT_TRUE(door.WaitForCallerTextAt(11, 33, "[ Chat Mode ]"));
  for (int i = 1; i <= 10; ++i) door.TypeLocal("L" + std::to_string(100 + i) + "\r");
  door.TypeLocal("L111");
  ASSERT_TRUE(door.WaitForCallerTextAt(5, 1, "L111"));
  door.Settle(Millis{200});
  for (const Terminal* screen : {&door.Caller(), &door.Sysop()}) {
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(screen->Row(row), "L" + std::to_string(106 + row)) << "row " << row;
    }
    EXPECT_EQ(screen->Row(5), "L111");
    for (int row = 6; row <= 10; ++row) EXPECT_EQ(screen->Row(row), "") << "row " << row;
    EXPECT_TRUE(screen->HasTextAt(11, 33, "[ Chat Mode ]"));
  }
  door.PressKey(Key::kEscape);
  ASSERT_TRUE(door.WaitUntil([&] { return !door.Caller().Contains("Chat Mode"); },
                             "the chat ended"));
  door.Settle(Millis{200});
  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
}

// Alt+D: the sysop's shell runs on the terminal while the caller is told and waits.
TEST(LinkE2eTest, DropToShellAndBack) {
  DoorProcess door;
  Prepare(door);
  DoorOptions o = Driver();
  o.env["COMSPEC"] = "/bin/sh";
  ASSERT_TRUE(door.Start(o));
  ASSERT_TRUE(AtMenu(door));
  std::vector<std::string> before = door.Caller().Rows();
  door.PressAlt('d');
  ASSERT_TRUE(door.WaitForCallerText("Your sysop has dropped to DOS....."));
  ASSERT_TRUE(door.WaitForSysopText("Type EXIT to return to the door....."));
  door.TypeLocal("echo shell-ran > SHELL.OUT; exit\r");
  ASSERT_TRUE(door.WaitUntil([&] { return door.FileExists("SHELL.OUT"); },
                             "the shell's file in the door directory"));
  // The caller's screen painted again as it was (the message was on row 3, below the menu,
  // and is part of the copy taken before it was sent).
  ASSERT_TRUE(door.WaitUntil([&] { return !door.Caller().Contains("dropped to DOS"); },
                             "the caller's screen repainted"));
  door.Settle(Millis{200});
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(door.Caller().Row(row), before[row - 1]) << "row " << row;
  }
  // The sysop's terminal is the door's again: its window and the status rows.
  EXPECT_TRUE(door.Sysop().HasTextAt(1, 1, kMenu));
  EXPECT_FALSE(door.Sysop().Contains("Type EXIT"));
  EXPECT_TRUE(door.Sysop().HasTextAt(25, 2, "Security Level: 10"));
  door.TypeCaller("M");
  ASSERT_TRUE(door.WaitForCallerText("Minutes on: 0"));
  door.TypeCaller("q");
  EXPECT_TRUE(door.ExitsWith(0));
}

// A caller who floods more than the receive ring holds: the door keeps working.
TEST(LinkE2eTest, FloodedLineStaysResponsive) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(door.WaitForCallerText(kMenu));
  door.TypeCaller(std::string(3000, 'z'));
  door.Settle(Millis{500}, Millis{60000});
  size_t keys = Count(door.CallerBytes(), "Key: 122");
  EXPECT_GE(keys, 1023u) << "the ring holds 1023 unread bytes";
  EXPECT_LE(keys, 3000u);
  door.TypeCaller("q");
  ASSERT_TRUE(door.WaitForCallerText("Goodbye"));
  EXPECT_TRUE(door.ExitsWith(0));
}

TEST(LinkE2eTest, TerminateSignalEndsOrderly) {
  DoorProcess door;
  Prepare(door);
  ASSERT_TRUE(door.Start(Driver()));
  ASSERT_TRUE(AtMenu(door));
  door.Settle();  // the driver is waiting for a key, not on its way to the wait
  door.SendTerminate();
  EXPECT_TRUE(door.ExitsWith(0));
  EXPECT_TRUE(door.CallerBytes().ends_with(kGrey));
}

// PAXLY_LINE=fd:N names a descriptor the BBS hands over. With nothing handed over as N the
// door must not take whatever it opened there itself (its signal pipe, 4 and 5 here, after
// the caller's socket at 3): it refuses the line by name, at once.
TEST(LinkE2eTest, LineDescriptorNotHandedOverIsRefusedByName) {
  for (const char* line_name : {"fd:4", "fd:5", "fd:9"}) {
    SCOPED_TRACE(line_name);
    DoorProcess door;
    Prepare(door);
    DoorOptions o = Driver();
    o.env["PAXLY_LINE"] = line_name;
    ASSERT_TRUE(door.Start(o));
    EXPECT_TRUE(door.ExitsWith(0)) << door.Report();
    EXPECT_TRUE(door.WaitForSysopText(std::string("ERROR: Unable to open the caller's line: ") +
                                      line_name));
  }
}

// A signal ends the visit through the exit handler while a send is held by XOFF, at once
// rather than after the two-minute allowance.
TEST(LinkE2eTest, SignalsEndAVisitWhoseSendIsHeld) {
  struct Case {
    const char* name;
    int signal_number;
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}}) {
    SCOPED_TRACE(c.name);
    DoorProcess door;
    Prepare(door);
    ASSERT_TRUE(door.Start(Driver()));
    ASSERT_TRUE(AtMenu(door));
    door.TypeCaller("\x13");
    door.Settle(Millis{200});
    door.TypeLocal("x");  // the answer waits for an XON that never comes
    door.Settle(Millis{300});
    door.SendSignal(c.signal_number);
    EXPECT_TRUE(door.ExitsWith(0, Millis{5000})) << door.Report();
    if (c.signal_number == SIGHUP) {
      EXPECT_TRUE(door.Sysop().Contains(kCarrierLost));
    }
  }
}

}  // namespace
}  // namespace paxly::e2e
