/*
 * Picks the console by testing a named terminal first and turning to standard input and output
 * only when none was named.
 */
#include "platform/console_choice.h"

namespace paxly {

ConsoleDecision ChooseConsole(const ConsoleFacts& facts) {
  ConsoleDecision decision;
  if (facts.named) {
    if (!facts.named_usable) {
      decision.refusal = ConsoleRefusal::kUnusable;
    } else if (facts.named_is_caller) {
      decision.refusal = ConsoleRefusal::kCallersLine;
    } else {
      decision.source = ConsoleSource::kNamed;
    }
  } else if (facts.standard_terminal && !facts.standard_is_caller &&
             (facts.local_visit || !facts.caller_on_stdio)) {
    decision.source = ConsoleSource::kStandard;
  }
  // Runs last because it needs the final source: with a console chosen, stderr_is_caller has no
  // effect.
  decision.messages_to_file = decision.source == ConsoleSource::kNone && facts.stderr_is_caller;
  return decision;
}

}  // namespace paxly
