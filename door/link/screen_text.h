#pragma once
// Small pieces of text that several of the caller's screens build.

#include <optional>
#include <string>
#include <string_view>

#include "platform/local_screen.h"

namespace paxly {

// Backspace, blank, backspace: takes one character off the caller's screen.
inline constexpr std::string_view kErase = "\b \b";

std::string Repeat(std::string_view piece, int times);

// `text` with every control character (below 0x20, and DEL) replaced by a blank. Texts that
// come from files (drop files, record files, node files) are blanked so before they are shown
// or logged: sent as they stand, such bytes would move the caller's cursor, clear a screen or
// begin an escape sequence (a window title, a key redefinition) on a terminal.
std::string BlankedControls(std::string text);

// The characters after the last blank in columns 1-79 of a screen row (empty when the blank
// is in column 79), or nullopt when those columns hold no blank: the word a chat moves to
// the next line.
std::optional<std::string> WordAfterLastBlank(const LocalScreen& screen, int screen_row);

}  // namespace paxly
