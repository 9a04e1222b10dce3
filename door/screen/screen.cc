/*
 * Draws the door's frames, labels, hints and tables and reads the caller's keys, all by sending
 * text, colours and cursor moves through one DoorIo. No picture of the screen is kept: a method
 * sets the colour or position it needs and leaves its last one behind for the output that follows.
 * The three text fields share the loop in Input, while PickKey repeats until a key is allowed and
 * can call Oops for the others. Oops picks its beep from the paging settings and the calendar's
 * clock. For a RIP caller some echoes, blinking and marks are left out.
 */
#include "door/screen/screen.h"

#include <algorithm>
#include <array>

#include "door/link/caller_io.h"
#include "door/link/screen_text.h"
#include "door/screen/calendar.h"
#include "door/screen/date_time.h"
#include "door/screen/text_utils.h"

namespace paxly {
namespace {

// The views point at string literals, so they stay valid after BoxStyle has returned.
struct BoxChars {
  std::string_view top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// The bytes are code page 437 line characters. An unknown style gives empty pieces, so DrawBox
// then fills the inside without a frame.
BoxChars BoxStyle(int style) {
  switch (style) {
    case kBoxSingle: return {"\xDA", "\xBF", "\xC0", "\xD9", "\xC4", "\xB3"};
    case kBoxDouble: return {"\xC9", "\xBB", "\xC8", "\xBC", "\xCD", "\xBA"};
    case kBoxDoubleTop: return {"\xD5", "\xB8", "\xD4", "\xBE", "\xCD", "\xB3"};
    case kBoxDoubleSide: return {"\xD6", "\xB7", "\xD3", "\xBD", "\xC4", "\xBA"};
    default: return {"", "", "", "", "", ""};
  }
}

// Longest paging-hours text read as a number; longer ones could not be a time of day.
constexpr std::size_t kMaxHhmmDigits = 9;

// The decimal value of a paging-hours text ("0800" is 800); anything but digits counts as 0.
int HhmmValue(std::string_view text) {
  // Only the right end is trimmed, so a leading blank makes the whole text count as 0. The length
  // limit keeps the sum below within an int: nine digits reach 999999999 at most.
  std::string t = TrimRight(text);
  if (t.empty() || t.size() > kMaxHhmmDigits) return 0;
  int value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsBackspace(unsigned char key) { return key == kBackspace || key == kDelete; }

// Changes a to z only, whatever the locale; codes above 127 pass through unchanged.
unsigned char Upper(unsigned char key) {
  return key >= 'a' && key <= 'z' ? static_cast<unsigned char>(key - 'a' + 'A') : key;
}

// Input fields take printable characters only, whatever the allowed set holds.
bool Typeable(unsigned char key) { return key >= 32 && key < 127; }

constexpr std::string_view kEraseOne = "\b_\b";  // the erased place shows an underscore

// The column at which a text of `length` is centred on `middle`, kept on the screen.
int CentredColumn(int middle, std::size_t length) {
  // A text of 10 on middle 40 starts at column 35. One of 80 would start at 0, which the lower
  // limit turns into 1.
  return std::max(1, middle - static_cast<int>(length / 2));
}

}  // namespace

// Both ends are outside the window: with "0800" and "2200", 08:00 gives 800 < 800 and is closed,
// 08:01 to 21:59 is open, and 22:00 is closed again.
bool InPagingHoursAt(const PagingHours& hours, int hour, int minute) {
  int now = hour * 100 + minute;
  return HhmmValue(hours.page_start) < now && now < HhmmValue(hours.page_end);
}

// The io and the calendar are held by reference and must outlive the Screen; the paging settings
// are its own copy.
Screen::Screen(DoorIo& io, const Calendar& calendar, PagingHours paging)
    : io_(io), calendar_(calendar), paging_(std::move(paging)) {}

// Asked of the caller's flags each time, so a flag set after the Screen was built still counts.
bool Screen::Rip() const { return io_.Caller().Rip; }

// The order matters: the title overwrites part of the finished top border, and the shadow comes
// last. A shadow takes the column left of the box and the row below it, so left must be at least 2
// and bottom must leave a row free.
void Screen::DrawBox(int left, int right, int top, int bottom, int fore, int back, int style,
                     std::string_view title, bool shadow) {
  const BoxChars b = BoxStyle(style);
  // Columns between the two sides: 10 and 40 leave 29. The lower limit matters because a negative
  // count would become a huge size in the string constructor below.
  const int inner = std::max(0, right - left - 1);
  io_.SetColor(fore, back);
  io_.MoveCursor(left, top);
  io_.SendText(std::string(b.top_left) + Repeat(b.horizontal, inner) + std::string(b.top_right));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    io_.MoveCursor(left, row);
    io_.SendText(std::string(b.vertical) + std::string(inner, ' ') + std::string(b.vertical));
  }
  io_.MoveCursor(left, bottom);
  io_.SendText(std::string(b.bottom_left) + Repeat(b.horizontal, inner) +
               std::string(b.bottom_right));
  if (!title.empty()) {
    io_.MoveCursor(left + 1, top);
    io_.SendText("[" + std::string(title) + "]");
  }
  // The shadow starts one row below the top and ends one column short of the right side. A box
  // from 10 to 40 gets 31 blocks under it, in columns 9 to 39.
  if (shadow) {
    io_.SetColor(kBlack, kBlack);
    for (int row = top + 1; row <= bottom; ++row) {
      io_.MoveCursor(left - 1, row);
      io_.SendText("\xDB");
    }
    io_.MoveCursor(left - 1, bottom + 1);
    io_.SendText(Repeat("\xDB", std::max(0, right - left + 1)));
  }
  // Back to the box's own colours, so that text written next matches its inside.
  io_.SetColor(fore, back);
}

// The line is 28 columns wide: 4 for the key, 17 for the label and 7 for the arrow. From column 1
// the arrow's tip is at 27 and the entry starts at 29. A short label is filled up with dashes, a
// longer one is cut at 17.
void Screen::FieldLabel(int row, int column, char key, std::string_view label) {
  io_.SetColor(kYellow, kBlack);
  io_.MoveCursor(column, row);
  io_.SendText(std::string(" ") + key);
  io_.SetColor(kLightBlue, kBlack);
  io_.SendText("> ");
  io_.SetColor(kWhite, kBlack);
  io_.SendText((std::string(label) + " -----------------").substr(0, 17));
  PromptArrow(kLightRed + kBlink, kBlack);
  // PromptArrow ends in light grey, so the entry colour has to be set after it.
  io_.SetColor(kLightCyan, kBlack);
}

void Screen::PromptArrow(int tip_color, int back) {
  io_.SetColor(kWhite, back);
  io_.SendText("---");
  io_.SetColor(kLightBlue, back);
  io_.SendText("==");
  io_.SetColor(tip_color, back);
  io_.SendText("> ");
  io_.SetColor(kLightGrey, kBlack);
}

// Writes over the tip that FieldLabel left blinking, so column must be the tip's, 26 past the
// label's start. A RIP caller keeps the line as it was.
void Screen::FieldDone(int column, int row, int fore, int back) {
  if (Rip()) return;
  io_.SetColor(fore, back);
  io_.MoveCursor(column, row);
  io_.SendText(">");
  io_.SetColor(kLightGrey, kDarkGrey);
}

// Uses columns 3 to 78 of row 22, the inside of the frame HelpBar draws, but does not draw that
// frame. The text blinks for a second and a half and is then sent again at the same place in
// steady yellow.
void Screen::FlashHint(std::string_view text) {
  io_.SetColor(kLightCyan, kRed);
  ClearSpan(3, 22, 76);
  const int column = CentredColumn(40, text.size());
  io_.SetColor(kWhite + kBlink, kRed);
  io_.MoveCursor(column, 22);
  io_.SendText(text);
  io_.Pause(1500);
  io_.SetColor(kYellow, kRed);
  io_.MoveCursor(column, 22);
  io_.SendText(text);
  io_.SetColor(kWhite, kBlack);
}

// key_color counts only when use_key_color is true; otherwise the key is yellow.
void Screen::MenuOption(int column, int row, char key, std::string_view text, int text_color,
                        bool use_key_color, int key_color, int back) {
  io_.MoveCursor(column, row);
  io_.SetColor(kWhite, back);
  io_.SendText("[");
  io_.SetColor(use_key_color ? key_color : kYellow, back);
  io_.SendText(std::string(1, key));
  io_.SetColor(kWhite, back);
  io_.SendText("]");
  io_.SetColor(text_color, back);
  io_.SendText(std::string(text) + "  ");
}

void Screen::HelpBar() { DrawBox(2, 79, 21, 23, kWhite, kRed, kBoxDoubleTop, "", false); }

unsigned char Screen::PressAnyKey() {
  HelpBar();
  io_.MoveCursor(26, 22);
  io_.SetColor(kWhite, kRed);
  io_.SendText(" Press");
  io_.SetColor(kYellow, kRed);
  io_.SendText(" [");
  io_.SetColor(Rip() ? kYellow : kYellow + kBlink, kRed);
  io_.SendText("Any Key");
  io_.SetColor(kYellow, kRed);
  io_.SendText("]");
  io_.SetColor(kWhite, kRed);
  io_.SendText(" to continue!");
  // The wipe steps back from the end of the message, so the cursor must not move in between. Its
  // count is the sum of the pieces sent above, 6 + 2 + 7 + 1 + 13, and has to change with them.
  // The frame stays on the screen.
  const unsigned char key = WaitAnyKey();
  // Wipe the 29 characters from right to left.
  for (int i = 0; i < 29; ++i) {
    io_.Pause(5);
    io_.SendText(kErase);
  }
  io_.SetColor(kLightGrey, kBlack);
  return key;
}

// Fills rows 22 up to 1 and leaves row 23 blank. The colour stays cyan on black.
void Screen::Backdrop() {
  io_.SetColor(kWhite, kBlack);
  io_.ClearScreen();
  io_.SetColor(kCyan, kBlack);
  for (int row = 22; row >= 1; --row) {
    io_.MoveCursor(1, row);
    io_.SendText(std::string(80, '\xB1'));
  }
}

// Works upwards, so from is the lower row with the larger number; if it is smaller than to,
// nothing is cleared.
void Screen::ClearRows(int from, int to) {
  io_.SetColor(kWhite, kBlack);
  for (int row = from; row >= to; --row) {
    io_.MoveCursor(1, row);
    io_.SendText(std::string(80, ' '));
  }
}

// The blanks take the current colour, which the caller must set first; FlashHint relies on this
// for its red bar. A width outside 0 to 80 is cut to that range.
void Screen::ClearSpan(int column, int row, int width) {
  io_.MoveCursor(column, row);
  io_.SendText(std::string(static_cast<std::size_t>(std::clamp(width, 0, 80)), ' '));
}

void Screen::BlankLines(int n) {
  for (int i = 0; i < n; ++i) io_.SendLine("");
}

// Trailing blanks are dropped first, as they would push the text to the left. Ten characters start
// at column 35, and 80 or more at column 1.
void Screen::ShowCentered(int row, std::string_view text) {
  std::string trimmed = TrimRight(text);
  io_.MoveCursor(std::max(1, (80 - static_cast<int>(trimmed.size())) / 2), row);
  io_.SendText(trimmed);
}

// A number outside 1 to 17 leaves the current colour as it is.
void Screen::RainbowColor(int n) {
  if (n < 1 || n > 17) return;
  // n = 1, 8, 15 white; 2, 9, 16 yellow; ... down to 7, 14 light blue.
  static constexpr std::array<int, 7> kColors = {kWhite,     kYellow,     kLightMagenta,
                                                 kLightRed,  kLightCyan,  kLightGreen,
                                                 kLightBlue};
  io_.SetColor(kColors[static_cast<std::size_t>((n - 1) % 7)], kBlack);
}

// The seven widths add up to 70, and with 8 border characters the table takes 78 columns, so
// column can be 3 at most on an 80-column screen. The widths, the texts and the heading offsets
// describe the same cells and must change together.
void Screen::OrderTableHeader(int column) {
  static constexpr std::array<int, 7> kWidths = {3, 5, 32, 8, 7, 7, 8};
  static constexpr std::array<std::string_view, 7> kTexts = {
      " # ", "Quan.", "    Item short description      ", "  Each  ", "  Tax  ", "  Plus ",
      "  Total "};
  auto rule = [&](std::string_view first, std::string_view joint, std::string_view last) {
    std::string line(first);
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
      if (i > 0) line += joint;
      line += std::string(static_cast<std::size_t>(kWidths[i]), '\xCD');
    }
    return line + std::string(last);
  };
  io_.SetColor(kYellow, kRed);
  io_.MoveCursor(column, 2);
  io_.SendText(rule("\xD5", "\xD1", "\xB8"));
  std::string heading;
  for (std::string_view text : kTexts) heading += "\xB3" + std::string(text);
  io_.MoveCursor(column, 3);
  io_.SendText(heading + "\xB3");
  io_.MoveCursor(column, 4);
  io_.SendText(rule("\xD4", "\xCF", "\xBE"));
  io_.SetColor(kWhite, kRed);
  // The titles are sent a second time in white over the yellow row. Each offset counts from the
  // table's left border: the third cell starts at 11, and its text has 4 leading blanks, hence 15.
  static constexpr std::array<std::pair<int, std::string_view>, 7> kHeadings = {{
      {2, "#"}, {5, "Quan."}, {15, "Item short description"}, {46, "Each"}, {55, "Tax"},
      {63, "Plus"}, {71, "Total"}}};
  for (const auto& [offset, text] : kHeadings) {
    io_.MoveCursor(column + offset, 3);
    io_.SendText(text);
  }
  io_.SetColor(kWhite, kBlack);
}

// Rings whatever the paging hours and the quiet flag say, unlike Oops.
void Screen::AlarmBells() {
  for (int i = 0; i < 5; ++i) {
    io_.SendText(std::string(1, static_cast<char>(kBell)));
    io_.Pause(500);
  }
}

void Screen::PageTune() {
  // The tune belongs to the sysop's side: each tone is a bell on the local console, held for
  // the tone's length, and nothing of it reaches the caller.
  static constexpr std::array<int, 6> kTones = {310, 410, 510, 610, 510, 410};
  static constexpr int kToneMs = 200;
  // Up to 11 rounds of 6 tones at 200 ms, about 13 seconds. A waiting key is noticed only between
  // rounds, so up to 1.2 seconds late, and is not read here.
  for (int i = 0; i <= 10; ++i) {
    io_.SetColor(kYellow, kBlue);
    if (!Rip()) io_.SendText("*");
    for (std::size_t t = 0; t < kTones.size(); ++t) {
      io_.LocalText(std::string(1, static_cast<char>(kBell)));
      io_.Pause(kToneMs);
    }
    if (io_.KeyWaiting()) break;
  }
}

// The colours are set once, before the first key; the shared loop does not touch them.
std::string Screen::InputField(const CharSet& allowed, int max_length, int min_length, int fore,
                               int back) {
  io_.SetColor(fore, back);
  return Input(allowed, max_length, min_length, FieldKind::kColoured);
}

std::string Screen::InputPlain(const CharSet& allowed, int max_length, int min_length) {
  return Input(allowed, max_length, min_length, FieldKind::kPlain);
}

std::string Screen::InputHidden(const CharSet& allowed, int max_length, int min_length) {
  return Input(allowed, max_length, min_length, FieldKind::kHidden);
}

// Only Return ends the loop, and it is ignored while the text is too short. A full field accepts
// it even when min_length is larger than max_length; without that second test such a field could
// never end.
std::string Screen::Input(const CharSet& allowed, int max_length, int min_length,
                          FieldKind kind) {
  const std::size_t max = static_cast<std::size_t>(std::clamp<int>(max_length, 0, kMaxFieldText));
  const std::size_t min = static_cast<std::size_t>(std::max(0, min_length));
  std::string text;
  while (true) {
    unsigned char key = io_.GetKey();
    if (key == kReturn && (text.size() >= min || text.size() >= max)) break;
    // A full field takes nothing but backspace; Return was dealt with above.
    if (text.size() >= max && !IsBackspace(key)) continue;
    // Each word starts with a capital; letters inside a word stay as typed.
    if (kind == FieldKind::kColoured && (text.empty() || text.back() == ' ')) key = Upper(key);
    // The key may have been capitalised by now, so for a coloured field the allowed set must hold
    // the capitals or no word can start with a letter.
    if (IsBackspace(key)) {
      if (!text.empty()) {
        io_.SendText(kEraseOne);
        text.pop_back();
      }
    } else if (Typeable(key) && allowed.Contains(key)) {
      text += static_cast<char>(key);
      io_.SendText(kind == FieldKind::kHidden ? "*" : std::string(1, static_cast<char>(key)));
    }
  }
  // A hidden text keeps its typed length. The others never exceed max here, so the resize only
  // adds blanks.
  if (kind == FieldKind::kHidden) return text;
  text.resize(max, ' ');
  return text;
}

// Ends by itself on the tenth digit, without Return. Punctuation is sent with the digit before it:
// the third digit brings ") " and the sixth "-".
std::string Screen::InputPhone() {
  std::string text;
  int digits = 0;
  while (digits < 10) {
    unsigned char key = io_.GetKey();
    if (key >= '0' && key <= '9') {
      std::string shown;
      if (text.empty()) shown = "(";
      shown += static_cast<char>(key);
      ++digits;
      if (digits == 3) shown += ") ";
      if (digits == 6) shown += "-";
      text += shown;
      io_.SendText(shown);
    } else if (IsBackspace(key) && !text.empty()) {
      // Backspace takes a digit together with the punctuation that came with it: "(212) 555-"
      // becomes "(212) 55", and "(212) " becomes "(21". The counter drops only for digits, and as
      // many places are erased on the screen as in the text.
      std::size_t remove = 1;
      if (text.size() == 10 && text.back() == '-') remove = 2;
      if (text.size() == 6 && text.ends_with(") ")) remove = 3;
      for (std::size_t i = 0; i < remove; ++i) {
        char gone = text.back();
        text.pop_back();
        if (gone >= '0' && gone <= '9') --digits;
      }
      Erase(static_cast<int>(remove));
    }
  }
  return text;
}

void Screen::Erase(int count) {
  for (int i = 0; i < count; ++i) io_.SendText(kEraseOne);
}

// Keys are compared as capitals, so a letter that allowed holds only in lower case can never be
// picked. The result is the capital too.
unsigned char Screen::PickKey(const CharSet& allowed, bool echo, bool complain, int column,
                              int row, int fore, int back) {
  while (true) {
    // Set again for each key, because the echo and Oops move the cursor and Oops leaves another
    // colour.
    io_.SetColor(fore, back);
    io_.MoveCursor(column, row);
    const unsigned char key = Upper(io_.GetKey());
    if (echo && !Rip()) {
      io_.SendText(std::string(1, static_cast<char>(key)));
      io_.Pause(100);
      io_.SendText(kErase);
    }
    if (allowed.Contains(key)) return key;
    if (complain) Oops(column, row, fore, back, true);
  }
}

// Without move the word appears wherever the cursor stands.
void Screen::Oops(int column, int row, int fore, int back, bool move) {
  if (move) io_.MoveCursor(column, row);
  // The quiet flag goes before the clock: the caller alone hears the bell, at any hour. Otherwise
  // both sides hear it inside paging hours and neither outside them.
  if (paging_.quiet) {
    io_.RingBell();
  } else if (InPagingHours()) {
    io_.SendText(std::string(1, static_cast<char>(kBell)));
  }
  // A RIP caller gets at most the beep.
  if (Rip()) return;
  io_.SetColor(fore, back);
  io_.SendText("OOPS!");
  io_.Pause(500);
  for (int i = 0; i < 5; ++i) io_.SendText(kErase);
  io_.SetColor(kLightGrey, kBlack);
}

// A tilde is read and dropped; the next key of another kind ends the wait.
unsigned char Screen::WaitAnyKey() {
  unsigned char key;
  do {
    key = io_.GetKey();
  } while (key == '~');
  return key;
}

// The clock is read at each call, so the answer can change during a visit.
bool Screen::InPagingHours() const {
  ClockTime now = SplitSeconds(calendar_.SecondsNow());
  return InPagingHoursAt(paging_, now.hours, now.minutes);
}

}  // namespace paxly
