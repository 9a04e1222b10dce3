#pragma once
// Which line the caller is on, from the environment and the drop file.

#include <optional>
#include <string>

#include "door/link/caller_info.h"
#include "platform/environment.h"

namespace paxly {

// The line name for OpenLine, or nullopt when there is none to open. In order: PAXLY_LINE;
// for DOOR32.SYS its handle when that is really a socket or a terminal, else standard input
// and output; else ComPort n through PAXLY_COM<n> or /dev/ttyS<n-1> (port 0: none).
std::optional<std::string> CallerLineSpec(const CallerInfo& caller, const Environment& env);

// True when the line name puts the caller on our own standard input or output, where the sysop's
// terminal then cannot be.
bool CallerOnStdio(const std::string& line_name);

}  // namespace paxly
