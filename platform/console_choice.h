#pragma once
// Which terminal is the sysop's, decided from what the door found out about its terminals and
// the caller's line. Pure, so that every combination is a row of a table test; OpenConsole
// gathers the facts.

namespace paxly {

struct ConsoleFacts {
  bool local_visit = false;        // no caller's line (/L)
  bool caller_on_stdio = false;    // the line name is our standard input and output
  bool named = false;              // PAXLY_CONSOLE is set and not empty
  bool named_usable = false;       // it opened as a terminal
  bool named_is_caller = false;    // it is the same device as the caller's line
  bool standard_terminal = false;  // standard input and output are both terminals
  bool standard_is_caller = false; // one of them is the same device as the caller's line
  bool stderr_is_caller = false;   // standard error is the same device as the caller's line
};

enum class ConsoleSource {
  kNamed,     // the terminal of PAXLY_CONSOLE
  kStandard,  // our standard input and output
  kNone,      // headless
};

// Why a named terminal was not used (kNone otherwise, or when none was named).
enum class ConsoleRefusal { kNone, kUnusable, kCallersLine };

struct ConsoleDecision {
  ConsoleSource source = ConsoleSource::kNone;
  ConsoleRefusal refusal = ConsoleRefusal::kNone;
  // Headless only: standard error is the caller's line, so messages go to the kept message
  // file alone.
  bool messages_to_file = false;
};

// A caller must never reach the console: whatever the settings, a terminal that is the
// caller's line is not chosen. A named terminal that cannot be used is refused, not replaced
// by standard input and output: the sysop asked for that one.
ConsoleDecision ChooseConsole(const ConsoleFacts& facts);

}  // namespace paxly
