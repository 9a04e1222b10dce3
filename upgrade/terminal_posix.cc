// The POSIX side of StandardOutputIsTerminal.
#include <unistd.h>

#include "upgrade/terminal.h"

namespace paxly {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace paxly
