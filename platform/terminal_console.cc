// The sysop's terminal through ncursesw.
//
// ncurses writes into an in-memory file rather than straight to the terminal; after each
// update we pass its bytes on in one write(), minus the strings that switch to and from the
// alternate screen, so the door runs on the terminal's normal screen and its last frame is
// still there after the program ends. Keys are read from standard input ourselves and
// decoded by KeyDecoder, so ncurses never touches input or terminal modes.

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/terminal_output.h"

namespace paxly {
namespace {

// How long an ESC may wait for the rest of a key sequence before it counts as the ESC key.
constexpr int kEscapeWaitMs = 50;
// Bytes taken from the keyboard per check; a held-down key repeats far slower than this.
constexpr std::size_t kKeyChunk = 256;

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool Utf8Locale() {
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// ncurses needs a UTF-8 character type to write the box-drawing glyphs.
void ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The code page 437 byte (128-255) of a character typed on the terminal, -1 when the code
// page has none. The control glyphs below 32 are not typed this way: they are the Ctrl keys.
int Cp437OfTyped(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == c) return byte;
  }
  return -1;
}

// PC colour (0-7) to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalConsole : public Console {
 public:
  static std::unique_ptr<Console> Open(const Environment& env) {
    auto term = Lookup(env, "TERM");
    if (!term || term->empty() || *term == "dumb") return nullptr;
    auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole());
    if (!console->Start(*term)) return nullptr;
    return console;
  }

  ~TerminalConsole() override { Stop(); }

  void Present(const LocalScreen& screen) override {
    if (suspended_) return;
    FollowTerminalSize();
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        Cell cell = screen.At(column, row);
        if (!force_ && shown_.At(column, row) == cell) continue;
        Draw(column, row, cell);
      }
    }
    int cursor_row = screen.CursorScreenRow();
    if (cursor_row <= rows_) move(cursor_row - 1, screen.CursorColumn() - 1);
    if (force_) clearok(curscr, TRUE);
    // A console that never asks for a shape (the door) sends nothing for it.
    if (cursor_shape_ != shown_cursor_shape_ ||
        (force_ && cursor_shape_ != CursorShape::kNormal)) {
      // Hidden, an underline, a block: as near as a terminal comes to the PC's shapes.
      curs_set(cursor_shape_ == CursorShape::kHidden   ? 0
               : cursor_shape_ == CursorShape::kInsert ? 2
                                                       : 1);
      shown_cursor_shape_ = cursor_shape_;
    }
    force_ = false;
    shown_ = screen;
    refresh();
    output_.Forward();
  }

  bool KeyWaiting() override {
    ReadKeyboard();
    return decoder_.HasKey();
  }

  int ReadKey() override {
    ReadKeyboard();
    return decoder_.Next();
  }

  void Bell() override { output_.WriteRaw("\a"); }

  void LocalMessage(std::string_view) override {}  // the screen model shows it

  void Suspend(const LocalScreen& last_frame) override {
    if (suspended_) return;
    RestoreKeyboard();
    Present(last_frame);
    output_.WriteRaw("\x1b[0m");
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    suspended_ = false;
    RawKeyboard();
    force_ = true;
  }

  int Descriptor() const override { return keyboard_open_ ? STDIN_FILENO : -1; }

  int PendingKeyTimeoutMs() const override {
    if (!decoder_.Pending()) return 0;
    long long left = held_since_ + kEscapeWaitMs - NowMs();
    return left > 1 ? static_cast<int>(left) : 1;
  }

  bool Headless() const override { return false; }

  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }

 private:
  TerminalConsole() = default;

  bool Start(const std::string& term) {
    ChooseUtf8Locale();
    if (!output_.Open(STDOUT_FILENO)) return false;
    // ncurses puts its own handlers on signals still at their defaults; the program's
    // handlers (or the defaults) stay as they were.
    struct sigaction saved[4];
    static constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], nullptr, &saved[i]);
    screen_ = newterm(term.c_str(), output_.File(), stdin);
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &saved[i], nullptr);
    if (screen_ == nullptr) return false;
    output_.SetDropped(StringCap("smcup"), StringCap("rmcup"));
    winsize size{};
    rows_ = kScreenRows;
    columns_ = kScreenColumns;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows_ = std::min<int>(size.ws_row, kScreenRows);
      columns_ = std::min<int>(size.ws_col, kScreenColumns);
      terminal_size_ = size;
    }
    resizeterm(rows_, columns_);
    if (has_colors()) {
      start_color();
      bright_colours_ = COLORS >= 16 && COLOR_PAIRS > 128;
      int foregrounds = bright_colours_ ? 16 : 8;
      for (int back = 0; back < 8; ++back) {
        for (int fore = 0; fore < foregrounds; ++fore) {
          short colour = static_cast<short>(kCursesColour[fore & 7] + (fore & 8));
          init_pair(static_cast<short>(1 + back * foregrounds + fore), colour, kCursesColour[back]);
        }
      }
    }
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    RawKeyboard();
    force_ = true;
    return true;
  }

  // A terminal resized since the last frame (a window dragged, a multiplexer reattached)
  // keeps only what it could of the old picture: take the new size and draw it all again.
  void FollowTerminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == terminal_size_.ws_row && size.ws_col == terminal_size_.ws_col) return;
    terminal_size_ = size;
    rows_ = std::min<int>(size.ws_row, kScreenRows);
    columns_ = std::min<int>(size.ws_col, kScreenColumns);
    resizeterm(rows_, columns_);
    force_ = true;
  }

  void Stop() {
    if (screen_ == nullptr) return;
    // endwin's own farewell (clearing the bottom row) is not passed on: the last frame
    // stays, and the cursor goes to the line below it for the shell's prompt.
    endwin();
    output_.Discard();
    output_.WriteRaw(FarewellPosition());
    delscreen(screen_);
    screen_ = nullptr;
    RestoreKeyboard();
  }

  std::string FarewellPosition() const {
    int last = 0;
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        if (shown_.At(column, row).glyph != ' ' || shown_.At(column, row).attribute != 7) last = row;
      }
    }
    if (last < rows_) return "\x1b[0m\x1b[" + std::to_string(last + 1) + ";1H";
    return "\x1b[0m\x1b[" + std::to_string(rows_) + ";1H\r\n";
  }

  static std::string StringCap(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
  }

  void Draw(int column, int row, Cell cell) {
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.glyph)), 0};
    int fore = cell.attribute & 15;
    int back = (cell.attribute >> 4) & 7;
    attr_t attrs = A_NORMAL;
    if (cell.attribute & 0x80) attrs |= A_BLINK;
    short pair = 0;
    if (has_colors()) {
      int foregrounds = bright_colours_ ? 16 : 8;
      if (!bright_colours_ && (fore & 8)) attrs |= A_BOLD;
      if (!bright_colours_) fore &= 7;
      pair = static_cast<short>(1 + back * foregrounds + fore);
    } else if (fore & 8) {
      attrs |= A_BOLD;
    }
    cchar_t c;
    setcchar(&c, glyph, attrs, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &c);
  }

  void RawKeyboard() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_keyboard_) != 0) return;
    termios raw = saved_keyboard_;
    cfmakeraw(&raw);
    raw.c_oflag = saved_keyboard_.c_oflag;  // output modes stay; ncurses moves the cursor itself
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) keyboard_raw_ = true;
  }

  void RestoreKeyboard() {
    if (!keyboard_raw_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_keyboard_);
    keyboard_raw_ = false;
  }

  void ReadKeyboard() {
    if (suspended_ || !keyboard_open_) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      unsigned char buf[kKeyChunk];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        bool was_pending = decoder_.Pending();
        for (ssize_t i = 0; i < n; ++i) FeedTyped(buf[i]);
        if (decoder_.Pending() && !was_pending) held_since_ = NowMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        keyboard_open_ = false;  // the terminal is gone; stop polling it
      }
    }
    if (decoder_.Pending() && NowMs() - held_since_ >= kEscapeWaitMs) decoder_.Flush();
  }

  // The terminal is spoken to in UTF-8, so it types in UTF-8: each character becomes its one
  // code page 437 byte (or nothing) before the key decoder sees it. A sequence broken off
  // by another byte is dropped.
  void FeedTyped(std::uint8_t byte) {
    if (utf8_left_ > 0 && (byte & 0xC0) == 0x80) {
      utf8_code_ = (utf8_code_ << 6) | (byte & 0x3Fu);
      if (--utf8_left_ == 0) {
        if (const int typed = Cp437OfTyped(utf8_code_); typed >= 0) {
          decoder_.Feed(static_cast<std::uint8_t>(typed));
        }
      }
      return;
    }
    utf8_left_ = 0;
    if (byte < 0x80) {
      decoder_.Feed(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      utf8_code_ = byte & 0x1Fu;
      utf8_left_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      utf8_code_ = byte & 0x0Fu;
      utf8_left_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      utf8_code_ = byte & 0x07u;
      utf8_left_ = 3;
    }  // a stray continuation byte or an invalid lead byte: nothing
  }

  TerminalOutput output_;
  SCREEN* screen_ = nullptr;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  winsize terminal_size_{};  // as last seen, before clipping to the PC screen
  bool bright_colours_ = false;
  bool force_ = true;
  bool suspended_ = false;
  bool keyboard_open_ = true;
  bool keyboard_raw_ = false;
  termios saved_keyboard_{};
  LocalScreen shown_;
  KeyDecoder decoder_;
  char32_t utf8_code_ = 0;  // the character being assembled from UTF-8
  int utf8_left_ = 0;       // its continuation bytes still to come
  long long held_since_ = 0;
  CursorShape cursor_shape_ = CursorShape::kNormal;
  CursorShape shown_cursor_shape_ = CursorShape::kNormal;
};

}  // namespace

std::unique_ptr<Console> OpenConsole(const Environment& env, bool caller_on_stdio) {
  if (!caller_on_stdio && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (auto console = TerminalConsole::Open(env)) return console;
  }
  return MakeHeadlessConsole();
}

}  // namespace paxly
