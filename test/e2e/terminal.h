#pragma once
// One screen of the harness: a real terminal emulator (libvterm) that is fed the bytes a
// program writes and is read back cell by cell, as a person would see it. The sysop's
// pseudo-terminal feeds it UTF-8; the caller's line feeds it code page 437 through
// FeedCp437. It also plays the keyboard: keys come out as the bytes an xterm sends, honouring
// the modes the program set (cursor keys in application mode after ncurses' keypad call).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace paxly::e2e {

struct Position {
  int row = 1;  // 1-based
  int col = 1;  // 1-based
  bool operator==(const Position&) const = default;
};

// What one character cell shows. Colours are the terminal's palette indexes (0-7 the ANSI
// colours, 8-15 their bright forms), -1 for the terminal's default.
struct Cell {
  char32_t ch = U' ';
  int fore = -1;
  int back = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;

  // The cell's colours as PC text colours (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...,
  // 14 yellow, 15 white): bold or a bright index makes the foreground bright, reverse swaps
  // them, default foreground counts as light grey and default background as black.
  int PcFore() const;
  int PcBack() const;
  // PcFore + 16 * (PcBack & 7), plus 128 for blink or a bright background: the PC attribute.
  int PcAttribute() const;
  std::string Text() const;  // the character as UTF-8
};

enum class Key {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kEnd, kPageUp, kPageDown, kUp, kDown, kLeft, kRight, kInsert, kDelete,
  kEnter, kEscape, kBackspace, kTab,
};

class Terminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(std::string_view utf8);
  // The caller's stream: code page 437, shown as a BBS caller's ANSI terminal shows it. Those
  // terminals follow the PC's ANSI driver, where ESC [2J also homes the cursor; an xterm
  // leaves it in place, so the home is added here (also when the sequence is split between
  // two reads).
  void FeedCp437(std::string_view bytes);

  Cell At(int row, int col) const;  // 1-based; outside the screen: a blank default cell
  std::string Row(int row) const;   // the row's text as UTF-8, trailing blanks removed
  std::vector<std::string> Rows() const;
  // The text of `len` cells from (row, col), trailing blanks kept.
  std::string TextAt(int row, int col, int len) const;
  bool HasTextAt(int row, int col, std::string_view utf8) const;
  std::optional<Position> Find(std::string_view utf8) const;  // first match, row by row
  bool Contains(std::string_view utf8) const { return Find(utf8).has_value(); }
  // All rows numbered, with a ruler, for failure messages.
  std::string Dump() const;

  Position Cursor() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  int Bells() const { return bells_; }

  // Keyboard: the bytes the terminal would send for the key, collected in the output.
  void PressKey(Key key);
  void PressAlt(char letter);
  // Bytes the terminal has sent (key presses and answers to queries such as a cursor
  // position report) since the last call.
  std::string TakeOutput();

 private:
  friend struct TerminalCallbacks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  size_t clear_match_ = 0;  // bytes of ESC [2J matched so far in the caller's stream
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int bells_ = 0;
};

}  // namespace paxly::e2e
