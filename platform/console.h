#pragma once
// The sysop's local console: shows the LocalScreen, gives local keys, sounds the bell.
//
// Keys come out one byte at a time in the PC form: an ordinary key is its byte; an extended
// key is a 0 followed (on the next ReadKey) by its scan code, see pc_keys.h.
//
// Implementations: TerminalConsole (ncursesw on the sysop's terminal), HeadlessConsole
// (nothing drawn, no keys, local messages to standard error) and FakeConsole for tests.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/local_screen.h"

namespace paxly {

// The text cursor as a PC shows it: hidden, an underline, or a half block for insert mode.
// A terminal shows what it can of these.
enum class CursorShape { kHidden, kNormal, kInsert };

class Console {
 public:
  virtual ~Console() = default;

  // Called at flush points; draws whatever differs from what the terminal shows.
  virtual void Present(const LocalScreen& screen) = 0;
  // True when a key (or the rest of an extended key) is ready. Never waits.
  virtual bool KeyWaiting() = 0;
  // The next byte of the PC form, or -1 when none is waiting.
  virtual int ReadKey() = 0;
  virtual void Bell() = 0;
  // A message meant for the local console only. The screen model already shows it on a
  // terminal; headless, it also goes to standard error, where BBSes log it (unless that is
  // the caller's line).
  virtual void LocalMessage(std::string_view text) = 0;
  // Hands the terminal over to a child (a shell) and takes it back; Resume redraws fully at
  // the next Present. Suspend gives the keyboard its own modes back before it draws
  // `last_frame`, so keys typed once that frame shows reach the child as typed (typed while
  // the keyboard was still raw, an Enter would reach a shell as a bare CR).
  virtual void Suspend(const LocalScreen& last_frame) = 0;
  virtual void Resume() = 0;
  // Descriptor to poll for local keys, -1 for none.
  virtual int Descriptor() const = 0;
  // The terminal's input and output descriptors, for a child that takes it over (the
  // sysop's shell); -1 for none (headless: there is nothing to hand over).
  virtual int TerminalInFd() const { return -1; }
  virtual int TerminalOutFd() const { return -1; }
  // While part of an escape sequence is held, a waiter must come back within this many
  // milliseconds so that a lone ESC can be told from a sequence; 0 when nothing is held.
  virtual int PendingKeyTimeoutMs() const { return 0; }
  virtual bool Headless() const = 0;
  // Takes effect at the next Present; consoles that cannot show a shape ignore it.
  virtual void SetCursorShape(CursorShape) {}
};

// What the door knows of the visit when it picks the sysop's terminal.
struct ConsoleRequest {
  bool local_visit = false;      // no caller's line at all (/L)
  bool caller_on_stdio = false;  // the line name puts the caller on our standard input/output
  // The caller's line as opened (input and output): a terminal that is the same device as
  // one of these is never the console.
  std::vector<int> line_descriptors;
  // Where every console message is kept for the sysop (CONSOLE.<node id>), whatever the
  // console; empty: nowhere. OpenConsole keeps its own notes there, the door the rest.
  std::filesystem::path message_file;
  // A start turned away from a node in use: it must not take the sysop's terminal from the
  // visit that holds the node, so it stays headless.
  bool headless_only = false;
};

// The sysop's terminal, in this order: the terminal named in PAXLY_CONSOLE; else standard
// input and output when both are a terminal and the visit is local or the caller is not on
// them; else none (headless). A terminal that is the caller's line (the same device) is
// never used; a named one that cannot be used is refused with a message, not replaced.
// Headless, messages go to standard error unless that is the caller's line. The terminal
// console draws on the normal screen (no alternate screen) and leaves the last frame visible
// when it is destroyed.
std::unique_ptr<Console> OpenConsole(const Environment& env, const ConsoleRequest& request);

// Nothing drawn, no keys; messages to standard error, or nowhere without
// `to_standard_error` (it is the caller's line: the door keeps them in its file alone).
std::unique_ptr<Console> MakeHeadlessConsole(bool to_standard_error = true);

}  // namespace paxly
