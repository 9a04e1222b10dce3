/*
 * Runs a table of fact sets through ChooseConsole and compares source, refusal and message target
 * in each row. Most fact sets are built by copying an earlier one and changing a few fields, so a
 * change to a base set reaches the rows derived from it.
 */
#include "platform/console_choice.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(ChooseConsole, TheCallersLineIsNeverTheConsole) {
  struct Case {
    const char* name;
    ConsoleFacts facts;
    ConsoleSource source;
    ConsoleRefusal refusal;
    bool to_file;
  };
  ConsoleFacts remote_terminal;  // a caller on a socket, the sysop at our terminal
  remote_terminal.standard_terminal = true;
  ConsoleFacts bbs_pty = remote_terminal;  // a board's pty as standard I/O, line stdio
  bbs_pty.caller_on_stdio = true;
  bbs_pty.standard_is_caller = true;
  bbs_pty.stderr_is_caller = true;
  // Here caller_on_stdio stays false, so standard_is_caller alone keeps the terminal from being
  // chosen; stderr_is_caller is false too, so messages stay on standard error.
  ConsoleFacts handed_pty = remote_terminal;  // the same pty handed over as fd:N
  handed_pty.standard_is_caller = true;
  ConsoleFacts local = remote_terminal;
  local.local_visit = true;
  // Inherits stderr_is_caller from bbs_pty, yet its row expects no message file, because a console
  // is found.
  ConsoleFacts named = bbs_pty;
  named.named = named.named_usable = true;
  ConsoleFacts named_caller = named;
  named_caller.named_is_caller = true;
  // Built on a set whose standard terminal would be accepted, so kNone in its row shows that an
  // unusable named one blocks the fallback.
  ConsoleFacts named_broken = remote_terminal;
  named_broken.named = true;
  ConsoleFacts stdio_not_terminal;  // a socketpair as standard I/O
  stdio_not_terminal.caller_on_stdio = true;
  const Case cases[] = {
      {"caller on a socket, sysop's terminal", remote_terminal, ConsoleSource::kStandard,
       ConsoleRefusal::kNone, false},
      {"board's pty as stdio", bbs_pty, ConsoleSource::kNone, ConsoleRefusal::kNone, true},
      {"the same pty handed over", handed_pty, ConsoleSource::kNone, ConsoleRefusal::kNone, false},
      {"local visit", local, ConsoleSource::kStandard, ConsoleRefusal::kNone, false},
      {"PAXLY_CONSOLE, another terminal", named, ConsoleSource::kNamed, ConsoleRefusal::kNone,
       false},
      {"PAXLY_CONSOLE names the caller's", named_caller, ConsoleSource::kNone,
       ConsoleRefusal::kCallersLine, true},
      {"PAXLY_CONSOLE unusable: not replaced", named_broken, ConsoleSource::kNone,
       ConsoleRefusal::kUnusable, false},
      {"stdio that is no terminal", stdio_not_terminal, ConsoleSource::kNone,
       ConsoleRefusal::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConsoleDecision d = ChooseConsole(c.facts);
    EXPECT_EQ(d.source, c.source);
    EXPECT_EQ(d.refusal, c.refusal);
    EXPECT_EQ(d.messages_to_file, c.to_file);
  }
}

}  // namespace
}  // namespace paxly
