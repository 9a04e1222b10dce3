/*
 * Edits one line of text in a LineEditState, one key at a time, without drawing or reading keys
 * itself. LineEditStart builds the state, then LineEditFeed turns each key into one of the small
 * edits and says whether to go on. The edits index the buffer on the strength of two shared rules:
 * the cursor stays within 0..buffer.size(), and the buffer within max_length. Accepting and
 * cancelling change no text, so the caller decides what to keep; refused_when_full is only set
 * here, so the caller clears it to notice another refusal.
 */
#include "setup/kit/line_editor.h"

#include <algorithm>

#include "platform/pc_keys.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

// Only a space separates words, so punctuation belongs to them: "a-b c" is two words.
bool IsBlank(char c) { return c == ' '; }

std::string Prepare(std::string_view text, const LineEditState& state) {
  std::string out(text.substr(0, state.max_length));
  if (state.force_upper) {
    for (char& c : out) c = UpperCase(c);
  }
  return out;
}

}  // namespace

// The unsigned parameter matters: as a signed char, codes from 128 up would be negative and fail
// the test.
bool LineEditTakes(std::uint8_t c) { return c >= 32 && c != kDeleteChar; }

LineEditState LineEditStart(std::string_view text, const LineEditOptions& options) {
  LineEditState state;
  state.max_length = options.max_length;
  state.force_upper = options.force_upper;
  state.insert = options.insert_by_default;
  state.erase_on_first_key = options.erase_on_first_key;
  state.cursor_at_end = options.cursor_at_end;
  // Prepare reads max_length and force_upper from the state, so both must be set before this call.
  state.buffer = Prepare(text, state);
  // Copied after the preparation, so Ctrl-R brings back the cut and upper-cased text.
  state.original = state.buffer;
  state.cursor = options.cursor_at_end ? state.buffer.size() : 0;
  return state;
}

void LineEditInsert(LineEditState& state, char c) {
  if (state.force_upper) c = UpperCase(c);
  if (state.cursor >= state.max_length) {  // the field is full up to its end
    state.refused_when_full = true;
    return;
  }
  // Overwriting needs a character under the cursor; at the end of the text both modes append. With
  // "abc" in a field of 3 and the cursor at 1, X gives "aXc" when overwriting and is refused when
  // inserting.
  if (!state.insert && state.cursor < state.buffer.size()) {
    state.buffer[state.cursor] = c;
  } else if (state.buffer.size() < state.max_length) {
    state.buffer.insert(state.buffer.begin() + static_cast<std::ptrdiff_t>(state.cursor), c);
  } else {
    state.refused_when_full = true;  // inserting into a full field would push one out
    return;
  }
  ++state.cursor;
}

void LineEditMoveLeft(LineEditState& state) {
  if (state.cursor > 0) --state.cursor;
}

void LineEditMoveRight(LineEditState& state) {
  if (state.cursor < state.buffer.size()) ++state.cursor;
}

void LineEditMoveHome(LineEditState& state) { state.cursor = 0; }

void LineEditMoveEnd(LineEditState& state) { state.cursor = state.buffer.size(); }

// Skips blanks first, then the word before them: in "ab cd " the cursor goes from 6 over 5 to 3.
void LineEditWordLeft(LineEditState& state) {
  std::size_t i = state.cursor;
  while (i > 0 && IsBlank(state.buffer[i - 1])) --i;
  while (i > 0 && !IsBlank(state.buffer[i - 1])) --i;
  state.cursor = i;
}

// Stops at the start of the next word, or at the end of the text: in "ab cd" the cursor goes from
// 0 to 3.
void LineEditWordRight(LineEditState& state) {
  std::size_t i = state.cursor;
  const std::size_t n = state.buffer.size();
  while (i < n && !IsBlank(state.buffer[i])) ++i;
  while (i < n && IsBlank(state.buffer[i])) ++i;
  state.cursor = i;
}

void LineEditDelete(LineEditState& state) {
  if (state.cursor < state.buffer.size()) {
    state.buffer.erase(state.cursor, 1);
  }
}

void LineEditBackspace(LineEditState& state) {
  if (state.cursor == 0) return;
  --state.cursor;
  state.buffer.erase(state.cursor, 1);
}

void LineEditClear(LineEditState& state) {
  state.buffer.clear();
  state.cursor = 0;
}

// On a word, takes the rest of it and the blanks behind; on a blank, just the blanks. "ab cd"
// becomes "acd" from cursor 1 and "abcd" from cursor 2. At the end of the text it erases nothing.
void LineEditDeleteWord(LineEditState& state) {
  std::size_t end = state.cursor;
  const std::size_t n = state.buffer.size();
  if (end < n && IsBlank(state.buffer[end])) {
    while (end < n && IsBlank(state.buffer[end])) ++end;
  } else {
    while (end < n && !IsBlank(state.buffer[end])) ++end;
    while (end < n && IsBlank(state.buffer[end])) ++end;
  }
  state.buffer.erase(state.cursor, end - state.cursor);
}

void LineEditRestore(LineEditState& state) {
  state.buffer = state.original;
  state.cursor = state.cursor_at_end ? state.buffer.size() : 0;
}

LineEditResult LineEditFeed(LineEditState& state, KeyPress key) {
  // Read before it is reset: any key uses up the first-key chance, even an arrow or one that does
  // nothing.
  const bool first = state.untouched;
  state.untouched = false;
  // Scan codes and characters share the same numbers, so extended keys are handled apart and
  // return before they could be taken as text.
  if (key.extended) {
    switch (key.code) {
      case scan::kLeft: LineEditMoveLeft(state); break;
      case scan::kRight: LineEditMoveRight(state); break;
      case scan::kHome: LineEditMoveHome(state); break;
      case scan::kEnd: LineEditMoveEnd(state); break;
      case kCtrlLeftScan: LineEditWordLeft(state); break;
      case kCtrlRightScan: LineEditWordRight(state); break;
      case scan::kIns: state.insert = !state.insert; break;
      case scan::kDel: LineEditDelete(state); break;
      default: break;
    }
    return LineEditResult::kEditing;
  }
  switch (key.code) {
    case kEnterKey: return LineEditResult::kAccepted;
    case kEscKey: return LineEditResult::kCancelled;
    case kBackspaceKey: LineEditBackspace(state); break;
    case Ctrl('S'): LineEditMoveLeft(state); break;
    case Ctrl('D'): LineEditMoveRight(state); break;
    case Ctrl('A'): LineEditWordLeft(state); break;
    case Ctrl('F'): LineEditWordRight(state); break;
    case Ctrl('G'): LineEditDelete(state); break;
    case Ctrl('Y'): LineEditClear(state); break;
    case Ctrl('T'): LineEditDeleteWord(state); break;
    case Ctrl('R'): LineEditRestore(state); break;
    default:
      if (!LineEditTakes(key.code)) break;
      // Comes after the check for a printable key, so an unused control key erases nothing, and
      // before the insert, so a full field has room for the new character.
      if (first && state.erase_on_first_key) LineEditClear(state);
      LineEditInsert(state, static_cast<char>(key.code));
      break;
  }
  return LineEditResult::kEditing;
}

std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all-blank text has no first character to cut from. Blanks inside stay: "  a b " gives
  // "a b".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace paxly::setup
