#pragma once
// Whether the program's standard output is a terminal, where clearing the screen means
// something; into a file or a pipe the escape sequence would only be noise.

namespace paxly {

bool StandardOutputIsTerminal();

// ANSI: erase the display, cursor home.
inline constexpr char kClearScreen[] = "\x1b[2J\x1b[H";

}  // namespace paxly
