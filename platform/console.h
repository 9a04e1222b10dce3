#pragma once
// The sysop's local console: shows the LocalScreen, gives local keys, sounds the bell.
//
// Keys come out one byte at a time in the PC form: an ordinary key is its byte; an extended
// key is a 0 followed (on the next ReadKey) by its scan code, see pc_keys.h.
//
// Implementations: TerminalConsole (ncursesw on the sysop's terminal), HeadlessConsole
// (nothing drawn, no keys, local messages to standard error) and FakeConsole for tests.

#include <memory>
#include <string_view>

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
  // terminal; headless, it also goes to standard error, where BBSes log it.
  virtual void LocalMessage(std::string_view text) = 0;
  // Hands the terminal over to a child (a shell) and takes it back; Resume redraws fully at
  // the next Present. Suspend gives the keyboard its own modes back before it draws
  // `last_frame`, so keys typed once that frame shows reach the child as typed (typed while
  // the keyboard was still raw, an Enter would reach a shell as a bare CR).
  virtual void Suspend(const LocalScreen& last_frame) = 0;
  virtual void Resume() = 0;
  // Descriptor to poll for local keys, -1 for none.
  virtual int Descriptor() const = 0;
  // While part of an escape sequence is held, a waiter must come back within this many
  // milliseconds so that a lone ESC can be told from a sequence; 0 when nothing is held.
  virtual int PendingKeyTimeoutMs() const { return 0; }
  virtual bool Headless() const = 0;
  // Takes effect at the next Present; consoles that cannot show a shape ignore it.
  virtual void SetCursorShape(CursorShape) {}
};

// The ncursesw console when standard input and output are a terminal and not the caller's
// line (`caller_on_stdio`), else the headless one. The terminal console draws on the normal
// screen (no alternate screen) and leaves the last frame visible when it is destroyed.
std::unique_ptr<Console> OpenConsole(const Environment& env, bool caller_on_stdio);

std::unique_ptr<Console> MakeHeadlessConsole();

}  // namespace paxly
