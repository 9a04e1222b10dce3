/*
 * Takes a form through one line at a time: AskLine puts up the hint and passes on to ReadLine,
 * which draws the label, waits in the reader chosen by the line's input kind and then marks the
 * row as done. No state is kept here between calls; ShowValue and AskConfirmation set the colour
 * back to 15 on 0 for whatever is drawn next.
 */
#include "door/checkout/entry_fields.h"

#include "door/screen/text_utils.h"
#include "door/store/store_text.h"

namespace paxly {

CharSet NameChars() { return CharSet::Of(" .") | CharSet::Range('A', 'z'); }
CharSet FreeChars() { return CharSet::Range(' ', 'z'); }
CharSet LetterChars() { return CharSet::Range('A', 'z'); }
CharSet ZipChars() { return CharSet::Of("-") | CharSet::Digits(); }

std::string ReadLine(Store& store, const EntryLine& line) {
  Screen& s = store.screen;
  s.FieldLabel(line.row, 1, line.key, line.label);
  std::string value;
  switch (line.input) {
    case FieldInput::kText:
      value = s.InputField(line.allowed, line.width, line.min_length, 11, 0);
      break;
    case FieldInput::kHidden:
      value = s.InputHidden(line.allowed, line.width, line.min_length);
      break;
    // The telephone reader takes no arguments, so the line's allowed, width and min_length have no
    // effect for this kind.
    case FieldInput::kPhone:
      value = s.InputPhone();
      break;
  }
  MarkLineDone(store, line.row);
  return value;
}

std::string AskLine(Store& store, const EntryLine& line) {
  store.screen.FlashHint(line.hint);
  return ReadLine(store, line);
}

void MarkLineDone(Store& store, int row) { store.screen.FieldDone(27, row, 12, 0); }

void ShowValue(Store& store, int row, std::string_view value) {
  ColoredAt(store, kValueColumn, row, 11, 0, value);
  store.io.SetColor(15, 0);
}

char AskConfirmation(Store& store, std::string_view hint, std::string_view prompt,
                     std::string_view keys, int blank_width) {
  Screen& s = store.screen;
  s.FlashHint(hint);
  ColoredAt(store, 2, 17, 14, 0, prompt);
  s.PromptArrow(140, 0);
  // Follows the prompt's length: a prompt of 20 characters gives 2 + 20 + 7 = column 29.
  const int column = 2 + static_cast<int>(prompt.size()) + 7;
  // Choices are not echoed: the echo would send back whatever was typed, an escape included.
  const char key =
      static_cast<char>(s.PickKey(CharSet::Of(keys), false, true, column, 17, 14, 0));
  store.io.SetColor(15, 0);
  s.ClearSpan(2, 17, blank_width);
  return key;
}

bool IsQuit(std::string_view typed) {
  // Text fields come back padded, so "quit   " must lose its blanks before it can match. Leading
  // blanks stay and prevent a match.
  std::string t = UpperCase(TrimRight(typed));
  return t == "QUIT";
}

}  // namespace paxly
