#pragma once
// Which line the caller is on, from the environment and the drop file, and the facts about
// it that the choice of the sysop's console needs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/link/caller_info.h"
#include "platform/environment.h"

namespace paxly {

// The line name for OpenLine, or nullopt when there is none to open. In order: PAXLY_LINE;
// for DOOR32.SYS its handle when that is really a socket or a terminal, else standard input
// and output; else ComPort n: the device in PAXLY_COM<n>, else standard input and output
// (what a Linux BBS hands a native door); port 0: none.
std::optional<std::string> CallerLineSpec(const CallerInfo& caller, const Environment& env);

// True when the line name puts the caller on our own standard input or output, where the sysop's
// terminal then cannot be.
bool CallerOnStdio(const std::string& line_name);

// The descriptors a line name stands for without opening anything (stdio: 0 and 1; fd:N:
// N), for the console choice when the line itself could not be opened; none for a name
// that opens something new.
std::vector<int> NamedLineDescriptors(const std::string& line_name);

// True when PAXLY_CHARSET asks for UTF-8 ("utf8" or "utf-8", any case); anything else
// leaves the caller's bytes code page 437, byte for byte as the screens are written.
bool Utf8Caller(const Environment& env);

// The node id in the names of the node's own files: WCNODEID when it is a safe file name
// part, else the drop file's node number.
std::string NodeIdForFiles(const Environment& env, int16_t node_number);
// WCNODEID when it is a safe file name part (not empty, no path separator, no "..").
std::optional<std::string> SafeNodeId(const Environment& env);

}  // namespace paxly
