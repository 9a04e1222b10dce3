#pragma once
// End-to-end harness: starts a real program (the link driver, the door) in a fresh temporary
// door directory, as a BBS would, and plays both people at once:
//   - the caller, at the far end of the caller's line (a socketpair handed down as
//     descriptor 3 with PAXLY_LINE=fd:3, or stdio, tcp, a pseudo-terminal standing in for a
//     serial port, or no line at all for a local visit), whose screen is a terminal emulator
//     fed the line's code page 437 bytes;
//   - the sysop, at the program's console: a 80 x 25 pseudo-terminal as its standard input,
//     output and error, read through a second terminal emulator.
// Optionally the program runs under faketime with a speed-up, so that minutes of door time
// pass in seconds.
//
// Nothing here sleeps for a fixed time: every wait pumps both screens through poll() until
// its condition holds or its deadline passes, and a failed wait says what it waited for and
// shows the screen. Waits return testing::AssertionResult, so tests write
//   ASSERT_TRUE(door.WaitForCallerText("Press a key"));
//
// The temporary directory is removed when the DoorProcess goes away, unless the test has
// failed: then it is kept and its path printed, for a look at what the program left.
//
//   DoorProcess door;
//   DoorSys sys;                            // COM1: at 38400 ...
//   sys.minutes = 8;                        // ... with 8 minutes left
//   door.WriteDoorSys(sys);
//   door.WriteDoorConfig();                 // GAP, drop path = the door directory
//   DoorOptions options;
//   options.program = LINK_DRIVER_PATH;
//   options.args = {"door.cfg"};
//   options.faketime = "+0 x60";            // a door minute in a real second
//   ASSERT_TRUE(door.Start(options));
//   ASSERT_TRUE(door.WaitForSysopTextAt(25, 66, "Time Left :  8"));
//   door.PressKey(Key::kF6);                // the sysop takes 5 minutes
//   door.TypeCaller("M");
//   ASSERT_TRUE(door.WaitForCallerText("left: 3"));
//   door.DropCarrier();
//   EXPECT_TRUE(door.ExitsWith(0));
//   EXPECT_TRUE(door.Sysop().Contains("Loss of Carrier Detected!"));
//
// Other folders' end-to-end tests link paxly_harness and pass their program's path as a
// compile definition ($<TARGET_FILE:...>), labelled e2e.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test/e2e/cp437.h"
#include "test/e2e/door_files.h"
#include "test/e2e/terminal.h"

namespace paxly::e2e {

using Millis = std::chrono::milliseconds;

// Generous, so that a loaded machine does not make a test flaky; a passing wait returns as
// soon as its condition holds.
inline constexpr Millis kDefaultWait{10000};

enum class CallerLine {
  kSocketPair,        // socketpair as descriptor 3, PAXLY_LINE=fd:3
  kSocketPairTelnet,  // the same with PAXLY_LINE=fd:3,telnet
  kStdio,             // socketpair as standard input and output, PAXLY_LINE=stdio; the
                      // console is then headless and standard error is captured
  kStdioPty,          // a pseudo-terminal as standard input and output (and controlling
                      // terminal), PAXLY_LINE=stdio, as a BBS that runs doors on a pty;
                      // the same terminal is also handed down as descriptor 3 (for
                      // PAXLY_LINE=fd:3); standard error captured unless
                      // stderr_on_caller_line
  kTcp,               // the harness listens on 127.0.0.1, PAXLY_LINE=tcp:127.0.0.1:PORT
  kPtySerial,         // a pseudo-terminal standing in for a serial port:
                      // PAXLY_LINE=/dev/pts/N, the caller at its master side
  kNone,              // no caller line and no PAXLY_LINE (a local visit)
};

enum class SysopConsole {
  kPty,       // 80 x 25 pseudo-terminal on standard input, output and error
  kHeadless,  // standard input /dev/null, standard output and error captured
  kNamedPty,  // an 80 x 25 pseudo-terminal the program is told of in PAXLY_CONSOLE (and
              // opens itself); standard input and output as the line leaves them, else
              // /dev/null and captured; standard error captured
};

struct DoorOptions {
  std::filesystem::path program;  // the program to run
  std::vector<std::string> args;  // its arguments, after argv[0]
  CallerLine line = CallerLine::kSocketPair;
  SysopConsole console = SysopConsole::kPty;
  bool capture_stderr = false;    // with kPty: standard error to a pipe, not the terminal
  // With kStdioPty: standard error is the caller's terminal too, as under a board's
  // standard-I/O mode (nothing is captured).
  bool stderr_on_caller_line = false;
  // A faketime setting such as "+0 x20" or "@2026-12-22 23:59:00 x20"; empty
  // runs the program in real time.
  std::string faketime;
  std::string term = "xterm-256color";
  // Environment variables set for the program on top of the test's own environment (from
  // which PAXLY_*, TERM, LINES, COLUMNS and LC_ALL are removed first). An empty value
  // removes the variable.
  std::map<std::string, std::string> env;
  // Whether the caller's terminal answers queries (a cursor position report to ESC [6n) as
  // a real ANSI terminal does. Off by default, so that a test decides what the caller says.
  bool caller_answers_queries = false;
  // The size the sysop's pseudo-terminal reports (TIOCGWINSZ); the emulator reading it stays
  // 80 x 25. Smaller sizes test a program's refusal of a small terminal.
  int console_columns = Terminal::kCols;
  int console_rows = Terminal::kRows;
};

// A program that runs on the sysop's console alone (the setup program): no caller line, no
// PAXLY_LINE, the 80 x 25 console pseudo-terminal as its standard input, output and error.
DoorOptions ConsoleOnly(std::filesystem::path program, std::vector<std::string> args = {});

struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = 0;
  int signal = 0;
  std::string Describe() const;
};

class DoorProcess {
 public:
  DoorProcess();  // creates the temporary door directory
  ~DoorProcess();  // kills the program if it still runs; removes the directory
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // The door directory and its files.
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path PathOf(const std::string& name) const { return dir_ / name; }
  void WriteFile(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> ReadFile(const std::string& name) const;
  bool FileExists(const std::string& name) const;
  // door.cfg (drop path defaulted to the door directory) and a DOOR.SYS.
  void WriteDoorConfig(DoorConfig config = {}, const std::string& name = "door.cfg") const;
  void WriteDoorSys(const DoorSys& fields = {}, const std::string& name = "DOOR.SYS") const;

  // Starts the program with the door directory as its working directory. Once the program
  // has ended it may be started again, in the same directory on new ends (the next visit on
  // the node): the screens and everything received start afresh.
  testing::AssertionResult Start(const DoorOptions& options);
  int Pid() const { return pid_; }

  // The two screens, as they stand after the last pump.
  const Terminal& Caller() const { return caller_screen_; }
  const Terminal& Sysop() const { return sysop_screen_; }

  // Waits. Texts are UTF-8 (use Cp437ToUtf8 for code page 437 bytes).
  testing::AssertionResult WaitForCallerText(std::string_view text, Millis wait = kDefaultWait);
  testing::AssertionResult WaitForCallerTextAt(int row, int col, std::string_view text,
                                               Millis wait = kDefaultWait);
  // The caller's cursor at `col` of the row that shows `text`: a prompt behind that text is
  // ready for its key (a menu throws away keys typed before).
  testing::AssertionResult WaitForCallerCursorBehind(std::string_view text, int col,
                                                     Millis wait = kDefaultWait);
  testing::AssertionResult WaitForSysopText(std::string_view text, Millis wait = kDefaultWait);
  testing::AssertionResult WaitForSysopTextAt(int row, int col, std::string_view text,
                                              Millis wait = kDefaultWait);
  // Raw bytes: the caller's line has carried `bytes` (anywhere in what was received so far).
  testing::AssertionResult WaitForCallerBytes(std::string_view bytes, Millis wait = kDefaultWait);
  testing::AssertionResult WaitForStderr(std::string_view text, Millis wait = kDefaultWait);
  // Any condition, re-checked after every pump; `what` names it in the failure message.
  testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                     std::string_view what, Millis wait = kDefaultWait);
  // Pumps until nothing new arrives for `quiet` (for checking that something does NOT
  // appear); gives up waiting for quiet after `wait`.
  void Settle(Millis quiet = Millis{300}, Millis wait = kDefaultWait);

  // Everything received so far: raw caller-line bytes, raw console bytes, standard error
  // (when captured), standard output (when headless).
  const std::string& CallerBytes() const { return caller_bytes_; }
  const std::string& ConsoleBytes() const { return console_bytes_; }
  const std::string& StderrText() const { return stderr_text_; }
  const std::string& StdoutText() const { return stdout_text_; }

  // Input. TypeCaller sends raw bytes on the caller's line; TypeLocal raw bytes on the
  // sysop's terminal; PressKey and PressAlt send the sequences an xterm sends for the key.
  void TypeCaller(std::string_view bytes);
  void TypeLocal(std::string_view bytes);
  void PressKey(Key key);
  void PressAlt(char letter);

  // With kStdioPty or kPtySerial: whether the caller's terminal is in canonical (cooked)
  // mode with echo, as it was before the program started.
  bool CallerLineCooked() const;

  // The caller's end of the line is closed by the program (a hang-up: DTR lowered on a
  // stream, or the program gone).
  bool CallerLineClosed() const { return caller_eof_; }

  // Lends the caller's end of the line to another program (for example lrzsz's `rz`
  // receiving a download) as its standard input and output, in `directory`, and waits for
  // it to end. Meanwhile the harness reads nothing from the line (the sysop's terminal is
  // still read). Nothing when it had to be killed after `wait`.
  std::optional<ExitStatus> RunOnCallerLine(const std::vector<std::string>& argv,
                                            const std::filesystem::path& directory,
                                            Millis wait = kDefaultWait);

  // Ends of the visit from outside.
  void DropCarrier();  // closes the caller's end of the line
  void SendSignal(int signal_number);
  void SendHangup();
  void SendTerminate();

  // Waits for the program to end; nothing when it has not ended by then.
  std::optional<ExitStatus> WaitForExit(Millis wait = kDefaultWait);
  testing::AssertionResult ExitsWith(int code, Millis wait = kDefaultWait);
  bool Running();

  // Reads whatever has arrived, waiting up to `wait` for the first of it.
  void Pump(Millis wait = Millis{0});

  // Both screens and the tail of standard error, for failure messages.
  std::string Report() const;

 private:
  struct Fds;
  testing::AssertionResult OpenCallerLine(Fds& fds, std::map<std::string, std::string>& env);
  testing::AssertionResult OpenConsole(Fds& fds, std::map<std::string, std::string>& env);
  void Reap(bool block);
  void EndOfVisit();
  void WriteAll(int& fd, std::string_view bytes, const char* what);
  void AnswerQueries();

  std::filesystem::path dir_;
  DoorOptions options_;
  int pid_ = -1;
  std::optional<ExitStatus> status_;
  int pidfd_ = -1;
  int caller_fd_ = -1;       // our end of the caller's line
  int pty_slave_keep_ = -1;  // kPtySerial: the slave held open until the carrier drops
  int console_slave_keep_ = -1;  // kNamedPty: held open so the terminal outlives the program
  int listen_fd_ = -1;       // kTcp: waiting for the program to connect
  int console_fd_ = -1;      // master side of the sysop's terminal
  int stderr_fd_ = -1;
  int stdout_fd_ = -1;
  bool caller_eof_ = false;
  bool caller_lent_ = false;  // another program has the caller's end for now
  Terminal caller_screen_;
  Terminal sysop_screen_;
  std::string caller_bytes_;
  std::string console_bytes_;
  std::string stderr_text_;
  std::string stdout_text_;
};

}  // namespace paxly::e2e
