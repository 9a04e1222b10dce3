#pragma once
// One labelled line of an entry form: its hint, its label and arrow, the field, and the
// steady arrow tip once the value is taken. Shared by card and check entry.

#include <string>
#include <string_view>

#include "door/screen/char_set.h"
#include "door/store/store.h"

namespace paxly {

// Entry lines sit at column 1; their values start here, and are blanked from one before.
inline constexpr int kValueColumn = 29;
inline constexpr int kBlankColumn = 28;

enum class FieldInput { kText, kHidden, kPhone };

struct EntryLine {
  int row;
  char key;
  std::string_view label;
  std::string_view hint;
  CharSet allowed;
  int width;
  int min_length;
  FieldInput input = FieldInput::kText;
};

// Shows the hint and the label, then reads the field (text fields come back padded to the
// width, hidden ones not, a telephone as "(AAA) EEE-NNNN").
std::string AskLine(Store& store, const EntryLine& line);
// The label and field without the hint, for a second go at the same line.
std::string ReadLine(Store& store, const EntryLine& line);
void MarkLineDone(Store& store, int row);

// A value shown in the entry colour at the line's value column.
void ShowValue(Store& store, int row, std::string_view value);

// The confirmation prompt at column 2 of row 17 with its arrow; returns the key.
char AskConfirmation(Store& store, std::string_view hint, std::string_view prompt,
                     std::string_view keys, int blank_width);

// "QUIT" typed in a field, whatever its case and trailing blanks.
bool IsQuit(std::string_view typed);

// Character sets of the entry lines.
CharSet NameChars();      // space, "." and "A" to "z"
CharSet FreeChars();      // " " to "z"
CharSet LetterChars();    // "A" to "z"
CharSet ZipChars();       // "-" and digits

}  // namespace paxly
