/*
 * Runs a libvterm screen and answers questions about what it shows, with colours given in PC
 * numbering. FeedCp437 converts its bytes and passes them to Feed, which drives libvterm. Lookups
 * go through At, which turns the 1-based rows and columns used here into libvterm's 0-based ones.
 * Key presses and the terminal's own replies to queries come back through the Output callback into
 * output_, where they gather until TakeOutput.
 */
#include "test/e2e/terminal.h"

#include <vterm.h>

#include <array>
#include <cstdio>

#include "test/e2e/cp437.h"

namespace paxly::e2e {

struct TerminalCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* t = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) t->alt_screen_ = val->boolean;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Terminal*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, size_t len, void* user) {
    static_cast<Terminal*>(user)->output_.append(bytes, len);
  }
};

namespace {

// ANSI colour order (red = 1, blue = 4) to the PC's (blue = 1, red = 4).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// A negative index means the default colour and gives the fallback. Bold adds 8: ANSI red 1 maps
// to 4 and, brightened, to 12; index 11 gives 6 | 8 = 14.
int PcColour(int index, int fallback, bool brighten) {
  if (index < 0) return brighten ? fallback | 8 : fallback;
  if (index >= 16) return index;  // outside the 16 colours: left as the index
  int pc = kAnsiToPc[index & 7] | (index >= 8 ? 8 : 0);
  return brighten ? pc | 8 : pc;
}

int ColourIndex(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -1;  // an RGB colour: the harness's programs never set one
}

// The slots go by position: damage, moverect and movecursor come before settermprop and bell.
constexpr VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, &TerminalCallbacks::SetTermProp, &TerminalCallbacks::Bell,
    nullptr, nullptr, nullptr};

}  // namespace

// Reverse swaps the two colours here and in PcBack, and bold follows the original foreground to
// whichever side shows it. A default cell in reverse has fore 0 and back 7, so PcAttribute gives
// 0x70.
int Cell::PcFore() const {
  int f = reverse ? back : fore;
  int fallback = reverse ? 0 : 7;
  return PcColour(f, fallback, bold && !reverse);
}

int Cell::PcBack() const {
  int b = reverse ? fore : back;
  int fallback = reverse ? 7 : 0;
  return PcColour(b, fallback, bold && reverse);
}

// The attribute byte has three bits for the background, so a bright one is reported through the
// blink bit: background 12 becomes 4 << 4 | 128 = 0xC0.
int Cell::PcAttribute() const {
  int back_colour = PcBack();
  bool blinking = blink || back_colour >= 8;
  return (PcFore() & 15) | ((back_colour & 7) << 4) | (blinking ? 128 : 0);
}

std::string Cell::Text() const { return Utf8Encode(ch); }

// libvterm keeps this object's address for its callbacks, so the Terminal must stay where it is
// while vt_ lives.
Terminal::Terminal() {
  vt_ = vterm_new(kRows, kCols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &TerminalCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without the second buffer libvterm refuses the switch to the alternate screen, and alt_screen_
  // would stay unset.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// This frees screen_ too, which belongs to vt_.
Terminal::~Terminal() { vterm_free(vt_); }

void Terminal::Feed(std::string_view utf8) {
  if (!utf8.empty()) vterm_input_write(vt_, utf8.data(), utf8.size());
}

// Adds a cursor home after each ESC [2J, since an ANSI.SYS clear also homes the cursor and
// libvterm's does not. The match position is a member, so a sequence split between two calls is
// still found.
void Terminal::FeedCp437(std::string_view bytes) {
  static constexpr std::string_view kClear = "\x1b[2J";
  std::string with_homes;
  for (char b : bytes) {
    with_homes.push_back(b);
    // On a mismatch an ESC counts as a new start, so ESC ESC [2J still matches.
    clear_match_ = b == kClear[clear_match_] ? clear_match_ + 1 : (b == '\x1b' ? 1 : 0);
    if (clear_match_ == kClear.size()) {
      with_homes += "\x1b[H";
      clear_match_ = 0;
    }
  }
  Feed(Cp437StreamToUtf8(with_homes));
}

// A position off the screen gives a default Cell.
Cell Terminal::At(int row, int col) const {
  Cell cell;
  if (row < 1 || row > kRows || col < 1 || col > kCols) return cell;
  VTermScreenCell vc;
  VTermPos pos{row - 1, col - 1};
  if (!vterm_screen_get_cell(screen_, pos, &vc)) return cell;
  // Zero is a cell never written and -1 the right half of a wide character; both read as a space,
  // which keeps one code point per column.
  cell.ch = (vc.chars[0] == 0 || vc.chars[0] == static_cast<uint32_t>(-1)) ? U' ' : vc.chars[0];
  cell.fore = ColourIndex(vc.fg);
  cell.back = ColourIndex(vc.bg);
  cell.bold = vc.attrs.bold;
  cell.blink = vc.attrs.blink;
  cell.reverse = vc.attrs.reverse;
  cell.underline = vc.attrs.underline != 0;
  return cell;
}

std::string Terminal::TextAt(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len && c <= kCols; ++c) out += At(row, c).Text();
  return out;
}

// Trailing blanks are dropped, so an empty row compares equal to "".
std::string Terminal::Row(int row) const {
  std::u32string text;
  for (int c = 1; c <= kCols; ++c) text.push_back(At(row, c).ch);
  while (!text.empty() && text.back() == U' ') text.pop_back();
  std::string out;
  for (char32_t ch : text) out += Utf8Encode(ch);
  return out;
}

std::vector<std::string> Terminal::Rows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(Row(r));
  return rows;
}

// Text that would run past the right edge does not match, while trailing spaces in it do match
// unwritten cells.
bool Terminal::HasTextAt(int row, int col, std::string_view utf8) const {
  std::u32string want = Utf8Decode(utf8);
  for (size_t i = 0; i < want.size(); ++i) {
    if (col + static_cast<int>(i) > kCols) return false;
    if (At(row, col + static_cast<int>(i)).ch != want[i]) return false;
  }
  return true;
}

// Gives the topmost match, leftmost in its row; text wrapped over two rows is not found. Searching
// code points rather than UTF-8 bytes lets the index serve as the column.
std::optional<Position> Terminal::Find(std::string_view utf8) const {
  std::u32string want = Utf8Decode(utf8);
  for (int r = 1; r <= kRows; ++r) {
    std::u32string text;
    for (int c = 1; c <= kCols; ++c) text.push_back(At(r, c).ch);
    size_t at = text.find(want);
    if (at != std::u32string::npos) return Position{r, static_cast<int>(at) + 1};
  }
  return std::nullopt;
}

std::string Terminal::Dump() const {
  std::string out = "    ";
  for (int c = 1; c <= kCols; ++c) out += (c % 10 == 0) ? char('0' + (c / 10) % 10) : '.';
  out += "\n";
  for (int r = 1; r <= kRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d |", r);
    out += label + Row(r) + "\n";
  }
  Position cur = Cursor();
  out += "    cursor at row " + std::to_string(cur.row) + ", column " + std::to_string(cur.col) +
         "\n";
  return out;
}

Position Terminal::Cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return Position{pos.row + 1, pos.col + 1};
}

// Relies on the order of Key: the function keys count from 0, and those from kHome on follow
// kOthers, so a new key needs the same place in both.
void Terminal::PressKey(Key key) {
  int k = static_cast<int>(key);
  if (k <= static_cast<int>(Key::kF12)) {
    vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(k + 1)), VTERM_MOD_NONE);
    return;
  }
  static constexpr std::array<VTermKey, 14> kOthers = {
      VTERM_KEY_HOME, VTERM_KEY_END, VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN,
      VTERM_KEY_UP, VTERM_KEY_DOWN, VTERM_KEY_LEFT, VTERM_KEY_RIGHT,
      VTERM_KEY_INS, VTERM_KEY_DEL, VTERM_KEY_ENTER, VTERM_KEY_ESCAPE,
      VTERM_KEY_BACKSPACE, VTERM_KEY_TAB};
  vterm_keyboard_key(vt_, kOthers[k - static_cast<int>(Key::kHome)], VTERM_MOD_NONE);
}

void Terminal::PressAlt(char letter) {
  vterm_keyboard_unichar(vt_, static_cast<unsigned char>(letter), VTERM_MOD_ALT);
}

std::string Terminal::TakeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace paxly::e2e
