#pragma once
// The one-line field editor, as a state and one small function per edit, fed key by key so
// it can run inside any key loop; EditLine (fields.h) is the loop that draws it on the kit.
//
// Keys: Enter accepts; Esc cancels (the field keeps its previous text); Left/Right and
// Ctrl-S/Ctrl-D move; Home/End; Ctrl-Left/Ctrl-Right and Ctrl-A/Ctrl-F move by words; Ins
// toggles insert and overwrite; Del and Ctrl-G delete at the cursor; Backspace deletes before
// it; Ctrl-Y clears the field; Ctrl-T deletes the word at the cursor; Ctrl-R restores the text
// the field had when editing began. The first printable key erases the whole text when
// `erase_on_first_key` is set and no other edit came first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/kit/keys.h"

namespace paxly::setup {

struct LineEditOptions {
  std::size_t max_length = 0;
  bool force_upper = false;
  bool insert_by_default = false;
  bool cursor_at_end = false;
  bool erase_on_first_key = false;
};

struct LineEditState {
  std::string buffer;      // never longer than max_length
  std::string original;    // the text when editing began (Ctrl-R)
  std::size_t cursor = 0;  // 0..buffer.size(); at max_length the field takes no more
  std::size_t max_length = 0;
  bool insert = false;
  bool force_upper = false;
  bool untouched = true;   // no key yet: the first printable key may erase the text
  bool erase_on_first_key = false;
  bool cursor_at_end = false;  // where Ctrl-R puts the cursor back
  bool refused_when_full = false;  // a typed character found the field full and was dropped
};

enum class LineEditResult { kEditing, kAccepted, kCancelled };

// The characters a field takes: every code page 437 code from 32 up except 127; a control
// character never reaches a text.
bool LineEditTakes(std::uint8_t c);

// A state for `text` (cut to max_length, upper-cased when forced).
LineEditState LineEditStart(std::string_view text, const LineEditOptions& options);

// One key; returns whether the edit goes on, was accepted or cancelled.
LineEditResult LineEditFeed(LineEditState& state, KeyPress key);

// The single edits.
void LineEditInsert(LineEditState& state, char c);
void LineEditMoveLeft(LineEditState& state);
void LineEditMoveRight(LineEditState& state);
void LineEditMoveHome(LineEditState& state);
void LineEditMoveEnd(LineEditState& state);
void LineEditWordLeft(LineEditState& state);
void LineEditWordRight(LineEditState& state);
void LineEditDelete(LineEditState& state);
void LineEditBackspace(LineEditState& state);
void LineEditClear(LineEditState& state);
void LineEditDeleteWord(LineEditState& state);
void LineEditRestore(LineEditState& state);

// Leading and trailing blanks removed.
std::string TrimBlanks(std::string_view text);

}  // namespace paxly::setup
