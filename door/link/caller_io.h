#pragma once
// Everything the caller sees and every key the door reads passes through DoorIo.
//
// Output goes to the sysop's local console (through the local ANSI interpreter into the
// LocalScreen model) and, when the visit is remote, to the caller's line. Keys come from the
// local keyboard or from the caller. GetKey enforces the three outside ends of a visit: the
// carrier drops, the caller stops typing (three lapses of more than 60 seconds), the time is
// used up. Every end unwinds as DoorExit to RunWithExitHandler.
//
// Both screens are drawn at flush points, not per call: the caller's output is held in one
// buffer and handed to the line in one send before a key wait or KeyWaiting, before a pause,
// before an outside program or the shell gets the line, at a hang-up and at the exit, and
// whenever the held bytes reach kHeldOutputLimit (so a long text keeps a slow line busy
// rather than arriving all at once at the end). The bytes on the wire are the same as if
// every call had been sent at once; only their grouping into sends differs.
//
// One DoorIo per program, created by main from the real line, console and clock; tests build
// one on the platform fakes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/link/caller_info.h"
#include "door/link/door_exit.h"
#include "door/link/local_interpreter.h"
#include "door/link/node_lock.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/line.h"
#include "platform/local_screen.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace paxly {

// PC colours (the 16 text colours of the console).
enum PcColor : int {
  kBlack = 0, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
  kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
  kBlink = 128,  // added to a foreground: 142 is blinking yellow
};

// The door's two status rows below the window.
inline constexpr int kStatusFirstRow = 24;
inline constexpr int kStatusLastRow = 25;
inline constexpr int kWindowLastRow = 23;

// Inactivity: a lapse is more than this many seconds without a key; three lapses end it.
inline constexpr int kLapseSeconds = 60;
inline constexpr int kLapsesToExpire = 3;

// The PC form of a local extended key is 0 followed by one of these scan codes.
inline constexpr int kScanF6 = 64;
inline constexpr int kScanF7 = 65;
inline constexpr int kScanF9 = 67;
inline constexpr int kScanF10 = 68;
inline constexpr int kScanHome = 71;
inline constexpr int kScanAltD = 32;

// The caller's output is sent once this much is held, flush point or not.
inline constexpr std::size_t kHeldOutputLimit = 4096;

// Builds the full colour sequence for a combined value (fore OR back x 16), e.g. 0x1E gives
// ESC [0;1;33;44m. Pure; SetColor sends it.
std::string ColorSequence(int combined);

class DoorIo {
 public:
  // `line` may be null: a local visit, or a remote one whose line StartDoor opens later.
  // `environment` (PAXLY_LINE, PAXLY_COMn, PAXLY_DRIVE_x, COMSPEC ...) and `door_directory`
  // locate the line and files. `signals` (may be null) carries SIGHUP and SIGTERM.
  DoorIo(CallerInfo& caller, LocalScreen& screen, Console& console, Clock& clock, Line* line,
         Environment environment = {}, const SignalFlags* signals = nullptr,
         std::filesystem::path door_directory = ".");
  ~DoorIo();
  DoorIo(const DoorIo&) = delete;
  DoorIo& operator=(const DoorIo&) = delete;

  // --- The caller's output ---------------------------------------------------------------
  void SendText(std::string_view text);
  void SendLine(std::string_view text);
  void SetColor(int fore, int back);
  int CurrentFore() const;
  int CurrentBack() const;
  void ClearScreen();
  void MoveCursor(int column, int row);
  void RingBell();

  // --- Keys and time ---------------------------------------------------------------------
  // True when a local key or a caller byte is waiting; never waits.
  bool KeyWaiting();
  // The one way to wait for a key (local keys first, then the caller's byte, returned raw).
  unsigned char GetKey();
  int MinutesOn() const;
  int MinutesLeft() const;

  // --- Files and the caller's terminal ---------------------------------------------------
  // Returns 0, or a non-zero I/O code when the file cannot be opened (nothing is shown).
  // `path` is a DOS path, looked up case-insensitively under the door's directory.
  int ShowTextFile(std::string_view path, bool paged);
  bool DetectAnsi();
  bool DetectRip();
  void HangUp();
  // One byte from the caller within `seconds`, or -1. The visit ends (lost carrier) when
  // the carrier drops while waiting. -1 at once on a local visit.
  int WaitForByte(int seconds);

  // --- Sysop side (status rows, local keys, chat, shell) ---------------------------------
  void DrawStatusLine(bool clear);
  // Reads one local key; acts on the sysop's function keys and returns 0 for every extended
  // key; returns any other key.
  unsigned char HandleLocalKey();
  void ChatMode();
  void DropToDos();
  bool HelpShown() const { return help_shown_; }
  bool ChatActive() const { return chat_active_; }

  // --- Local-only output (never sent to the caller) --------------------------------------
  // Text through the local interpreter, at the cursor, in the current attribute.
  void LocalText(std::string_view text);
  // A message line of the door layer: LocalText(text) and a line end, then NoteForSysop.
  void LocalMessage(std::string_view text);
  // A console-only message whose text the local screen already shows (or need not): to
  // standard error when the console is headless and that is not the caller's line (where
  // BBSes log it), and kept in MessageFile() whatever the console, once it is open.
  void NoteForSysop(std::string_view text);
  // Writes `text` directly into the screen at (column, row) of the whole 80 x 25 console in
  // `attribute`, without moving the cursor or scrolling (e.g. "LOCK RETRY " at 1,19).
  void LocalTextAt(int column, int row, std::string_view text, uint8_t attribute);
  // Reads a line typed on the local keyboard, echoed locally; nullopt when the console has
  // no keyboard (headless).
  std::optional<std::string> ReadLocalLine(std::size_t max_length);
  // Sends the caller's held output and draws the model on the sysop's terminal (a flush
  // point). True when something was sent to the caller.
  bool Flush();
  // Sends the caller's held output only (before the line is used for anything else).
  // True when something was sent: the line looked for the caller's bytes just before.
  bool FlushCaller();
  // Flushes, then waits `milliseconds` without reading keys.
  void Pause(int milliseconds);

  // --- Start and end ---------------------------------------------------------------------
  // The door layer's start-up: reads the configuration and the drop file, opens the line,
  // records the start time and draws the status rows. `params` follow the program name.
  void StartDoor(const std::vector<std::string>& params);
  // The exit handler's steps: colours reset, the line closed with DTR left raised, the
  // status rows cleared (the rest of the last screen stays on the sysop's terminal).
  void ExitHandler();
  // Ends the visit at once through the exit handler.
  [[noreturn]] void EndVisit();
  // Recording what a caller has paid for must not stop half-way: while signals are held
  // (SignalsHeld below), SIGHUP and SIGTERM are only noted, and the first key wait or pause
  // after the release ends the visit.
  void HoldSignals() { ++signals_held_; }
  void ReleaseSignals() { signals_held_ = signals_held_ > 0 ? signals_held_ - 1 : 0; }
  bool SignalsHeldNow() const { return signals_held_ > 0; }

  // --- State ---------------------------------------------------------------------------
  CallerInfo& Caller() { return caller_; }
  const CallerInfo& Caller() const { return caller_; }
  LocalScreen& Screen() { return screen_; }
  Console& LocalConsole() { return *console_; }
  Clock& TimeSource() { return clock_; }
  Line* CallerLine() { return line_; }
  bool Remote() const { return caller_.ConnectSpeed != 0; }
  uint8_t Attribute() const { return interpreter_.Attribute(); }
  const Environment& Env() const { return environment_; }
  // The environment as common/dos_path.h wants it.
  std::optional<std::string> LookupEnv(const std::string& name) const;
  const std::filesystem::path& DoorDirectory() const { return door_directory_; }
  // CONSOLE.<node id> in the door's directory: the sysop's copy of the console messages, and
  // the standard error of the programs the door runs on the caller's line.
  std::filesystem::path MessageFile() const;
  // Start of the visit as seconds since midnight (set by StartDoor; tests may set it).
  void SetStartTime(double seconds_of_day) { start_seconds_ = seconds_of_day; }

  // Hands the door a line it owns from now on (StartDoor uses it for the opened line).
  void AdoptLine(std::unique_ptr<Line> line);
  // The door's main starts on a headless console and gives an opener here: StartDoor calls
  // it once the caller's line is open (a terminal that is the caller's can then be told and
  // refused), and the local logon calls it before asking for the name.
  using ConsoleOpener = std::function<std::unique_ptr<Console>(const ConsoleRequest& request)>;
  void SetConsoleOpener(ConsoleOpener opener) { console_opener_ = std::move(opener); }
  // Replaces the shell run by DropToDos (tests); the default is platform's RunShell.
  using ShellRunner = std::function<ProcessStatus(const Environment&)>;
  void SetShellRunner(ShellRunner runner) { shell_runner_ = std::move(runner); }

 private:
  void SendToCaller(std::string_view bytes);
  [[noreturn]] void EndWithMessage(std::string_view message, bool pause);
  // The end for a caller who is gone: the carrier message, no pause.
  [[noreturn]] void EndForLostCarrier();
  unsigned char NextLocalKey();
  bool CarrierLost();
  double Now() const;
  void RepaintFrom(const LocalScreen& copy);
  // The end of a chat or a shell: the caller's screen cleared and painted again from `copy`,
  // then the colours and the cursor as they were.
  void RestoreAfter(const LocalScreen& copy, int column, int row, uint8_t attribute);
  // Waits for input in the chat loops (no inactivity rule there); a hang-up ends the visit.
  void ChatIdle(bool carrier_message);
  void LineChat();
  void SplitChat();
  void WaitUntilCarrierDrops(double seconds);
  void DiscardReply();
  // Sends `query` (then `erased` erase triplets) and tells whether the terminal's answer
  // starts with `first_of_answer`; the rest of the answer is read and dropped.
  bool AskTerminal(std::string_view query, int erased, int first_of_answer);

  void OpenRealConsole(const ConsoleRequest& request);
  // What the console opener is told, for the line of that name (nullopt: none) and the line
  // opened so far.
  ConsoleRequest ConsoleRequestFor(const std::optional<std::string>& line_name) const;
  void Idle(double reference);
  double SecondsSinceStart() const;
  void ParseIrq(const std::vector<std::string>& params);
  void OpenCallerLine();
  // Claims the node for this visit; a node in use marks the start as turned away.
  void ClaimNode(const std::string& node_id);
  // Tells the caller and the sysop that the node is in use and ends with kNodeInUseExitCode,
  // having written no file of the node.
  [[noreturn]] void TurnAwayFromBusyNode();
  void CheckTerminate();

  CallerInfo& caller_;
  LocalScreen& screen_;
  Console* console_;
  std::unique_ptr<Console> owned_console_;
  ConsoleOpener console_opener_;
  // Local messages written before the real console is open; replayed to it when it turns
  // out headless, so that standard error gets each exactly once.
  std::vector<std::string> pending_messages_;
  // Where console messages are kept once the real console is open (empty: not kept).
  std::filesystem::path kept_messages_;
  NodeLock node_lock_;
  bool node_in_use_ = false;  // another door holds the node: touch none of its files
  int pending_bells_ = 0;
  ShellRunner shell_runner_;
  Clock& clock_;
  Line* line_;
  std::unique_ptr<Line> owned_line_;
  Environment environment_;
  const SignalFlags* signals_;
  std::filesystem::path door_directory_;
  LocalInterpreter interpreter_;
  double start_seconds_ = 0;
  bool help_shown_ = false;
  bool chat_active_ = false;
  bool local_asked_ = false;  // "/L" on the command line, known before the drop file is read
  // The caller's output since the last flush point.
  std::string held_output_;
  int signals_held_ = 0;
};

// Holds SIGHUP and SIGTERM for as long as it lives.
class SignalsHeld {
 public:
  explicit SignalsHeld(DoorIo& io) : io_(io) { io_.HoldSignals(); }
  ~SignalsHeld() { io_.ReleaseSignals(); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  DoorIo& io_;
};

// Exit status after a run-time error (an unexpected failure, not an end of the visit).
inline constexpr int kRunTimeErrorExitCode = 1;

// Runs `visit` and then the exit handler, however the visit ends (returning, or throwing
// DoorExit); returns the exit code for main (0 for every end of a visit). Any other
// std::exception is a run-time error: the exit handler runs, the message is written on the
// local console (and to standard error when headless) and kRunTimeErrorExitCode returned.
int RunWithExitHandler(DoorIo& io, const std::function<void()>& visit);

}  // namespace paxly
