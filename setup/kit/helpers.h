#pragma once
// Small helpers every setup screen shares: help prompts, notices, key hints, the prompt
// arrow, the any-key box, the fatal file error and the key readers.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/kit/kit.h"

namespace paxly::setup {

// Pauses the callers keep a FlashMessage up for.
inline constexpr std::chrono::milliseconds kClipboardNoticePause{1000};
inline constexpr std::chrono::milliseconds kRefusalPause{1500};
inline constexpr std::chrono::milliseconds kLockErrorPause{2000};

// Row 23 blanked from column 3 over 74 columns, the text centred on it in white on blue.
void ShowHelp(Kit& kit, std::string_view text);

// A small framed window in yellow on red at rows 12-14, just wide enough for the text; a
// two-tone beep first when `beep` and sound effects are on. The caller closes it
// (kit.CloseWindow()) after its pause or a key.
void FlashMessage(Kit& kit, std::string_view text, bool beep);
// FlashMessage, the pause, and CloseWindow.
void FlashFor(Kit& kit, std::string_view text, bool beep, std::chrono::milliseconds pause);

// Two bells (the two tones), only when sound effects are on.
void TwoToneBeep(Kit& kit);

// "[" key "]" with the brackets in white, then the label and two blanks, at the window
// position (column, row).
void KeyHint(Kit& kit, int column, int row, char key, std::string_view label,
             int key_colour, int label_colour, int background);

// "---" white, "==" light blue, "> " light red (blinking when asked), then white, at the
// cursor on the current background.
void PromptArrow(Kit& kit, bool blinking);

// " [ANY KEY] to continue!" in a window at columns 27-54, rows 19-21; waits until a key is
// available without consuming it, then closes.
void AnyKeyBox(Kit& kit);

// The framed "can not find the File" error naming `name`; after 2 seconds the program ends
// with a non-zero status (throws SetupExit).
[[noreturn]] void FatalFileError(Kit& kit, std::string_view name);
inline constexpr int kFatalFileExitCode = 1;

// Each character of `text` not in `allowed` is reported ("  Invalid Character in Field -=> "
// + the character + "  ", 1.5 seconds) and dropped; the cleaned text is returned.
std::string CheckFieldChars(Kit& kit, std::string_view text, std::string_view allowed);

std::string TrimRight(std::string_view text);

// Waits for a key whose character is in `allowed`, or Backspace, Enter or any extended key.
KeyPress ReadKeyIn(Kit& kit, std::string_view allowed);

// Waits for a key, upper-cased, in `allowed`, or Esc; Enter counts as `default_key`. An
// extended key returns 0 (its scan code is dropped: the kit delivers keys whole).
char ReadChoice(Kit& kit, std::string_view allowed, char default_key);

// A `length`-character field of underscores at the cursor: accepted characters echo,
// Backspace erases, Enter or a full field ends it; padded with blanks to `length`.
std::string ReadShortField(Kit& kit, int length, std::string_view allowed);

// Upper case of a code page 437 letter a-z (others unchanged).
char UpperCase(char c);
std::string UpperCase(std::string_view text);

}  // namespace paxly::setup
