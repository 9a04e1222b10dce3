// The sysop's terminal through ncursesw.
//
// ncurses writes into an in-memory file rather than straight to the terminal; after each
// update we pass its bytes on in one write(), minus the strings that switch to and from the
// alternate screen, so the door runs on the terminal's normal screen and its last frame is
// still there after the program ends. Keys are read from standard input ourselves and
// decoded by KeyDecoder, so ncurses never touches input or terminal modes.
//
// The terminal is our standard input and output, or one named in PAXLY_CONSOLE (a window
// where the sysop watches the node), which the console then opens and owns. A terminal with
// fewer than 25 rows still shows the status rows: the top rows of the caller's window are
// the ones left out.

#include <curses.h>
#include <fcntl.h>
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
#include "platform/console_choice.h"
#include "platform/cp437.h"
#include "platform/device_identity.h"
#include "platform/message_file.h"
#include "platform/pc_keys.h"
#include "platform/terminal_output.h"

namespace paxly {
namespace {

// How long an ESC may wait for the rest of a key sequence before it counts as the ESC key.
constexpr int kEscapeWaitMs = 50;
// Bytes taken from the keyboard per check; a held-down key repeats far slower than this.
constexpr std::size_t kKeyChunk = 256;
// A named terminal opened without TERM in the door's environment (boards may replace it
// whole) is driven as this, which every terminal emulator understands.
constexpr char kFallbackTerm[] = "xterm";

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

// PC colour (0-7) to curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalConsole : public Console {
 public:
  // `in_fd` gives the keys, `out_fd` shows the screen; `owned_fd` (or -1) is closed with
  // the console. Null when the terminal cannot be driven.
  static std::unique_ptr<Console> Open(const std::string& term, int in_fd, int out_fd,
                                       int owned_fd) {
    auto console = std::unique_ptr<TerminalConsole>(new TerminalConsole(in_fd, out_fd, owned_fd));
    if (!console->Start(term)) return nullptr;
    return console;
  }

  ~TerminalConsole() override {
    Stop();
    if (input_ != nullptr) std::fclose(input_);
    if (owned_fd_ >= 0) ::close(owned_fd_);
  }

  void Present(const LocalScreen& screen) override {
    if (suspended_) return;
    FollowTerminalSize();
    // A flush point with nothing new (a key wait right after a pause, say) costs no update.
    // One pass finds the changed cells and draws them; a whole-screen comparison first
    // would read every cell twice at each flush point.
    bool drawn = false;
    for (int row = 1 + hidden_rows_; row <= kScreenRows; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        Cell cell = screen.At(column, row);
        if (!force_ && shown_.At(column, row) == cell) continue;
        Draw(column, row - hidden_rows_, cell);
        drawn = true;
      }
    }
    if (!force_ && !drawn && cursor_shape_ == shown_cursor_shape_ &&
        screen.CursorColumn() == shown_.CursorColumn() &&
        screen.CursorScreenRow() == shown_.CursorScreenRow()) {
      return;
    }
    int cursor_row = std::max(screen.CursorScreenRow() - hidden_rows_, 1);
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

  int Descriptor() const override { return keyboard_open_ ? in_fd_ : -1; }
  int TerminalInFd() const override { return in_fd_; }
  int TerminalOutFd() const override { return out_fd_; }

  int PendingKeyTimeoutMs() const override {
    if (!decoder_.Pending()) return 0;
    long long left = held_since_ + kEscapeWaitMs - NowMs();
    return left > 1 ? static_cast<int>(left) : 1;
  }

  bool Headless() const override { return false; }

  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }

 private:
  TerminalConsole(int in_fd, int out_fd, int owned_fd)
      : in_fd_(in_fd), out_fd_(out_fd), owned_fd_(owned_fd) {}

  bool Start(const std::string& term) {
    ChooseUtf8Locale();
    if (!output_.Open(out_fd_)) return false;
    // ncurses is given the console's own input, never standard input (which may be the
    // caller's), and told not to look at it: keys are read here.
    int input_copy = fcntl(in_fd_, F_DUPFD_CLOEXEC, 3);
    if (input_copy < 0) return false;
    input_ = fdopen(input_copy, "r");
    if (input_ == nullptr) {
      ::close(input_copy);
      return false;
    }
    // ncurses puts its own handlers on signals still at their defaults; the program's
    // handlers (or the defaults) stay as they were.
    struct sigaction saved[4];
    static constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], nullptr, &saved[i]);
    screen_ = newterm(term.c_str(), output_.File(), input_);
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &saved[i], nullptr);
    if (screen_ == nullptr) return false;
    typeahead(-1);
    output_.SetDropped(StringCap("smcup"), StringCap("rmcup"));
    winsize size{};
    rows_ = kScreenRows;
    columns_ = kScreenColumns;
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows_ = std::min<int>(size.ws_row, kScreenRows);
      columns_ = std::min<int>(size.ws_col, kScreenColumns);
      terminal_size_ = size;
    }
    hidden_rows_ = kScreenRows - rows_;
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
    if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == terminal_size_.ws_row && size.ws_col == terminal_size_.ws_col) return;
    terminal_size_ = size;
    rows_ = std::min<int>(size.ws_row, kScreenRows);
    columns_ = std::min<int>(size.ws_col, kScreenColumns);
    hidden_rows_ = kScreenRows - rows_;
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
        Cell cell = shown_.At(column, row + hidden_rows_);
        if (cell.glyph != ' ' || cell.attribute != 7) last = row;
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
    if (!isatty(in_fd_) || tcgetattr(in_fd_, &saved_keyboard_) != 0) return;
    termios raw = saved_keyboard_;
    cfmakeraw(&raw);
    raw.c_oflag = saved_keyboard_.c_oflag;  // output modes stay; ncurses moves the cursor itself
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd_, TCSANOW, &raw) == 0) keyboard_raw_ = true;
  }

  void RestoreKeyboard() {
    if (!keyboard_raw_) return;
    tcsetattr(in_fd_, TCSANOW, &saved_keyboard_);
    keyboard_raw_ = false;
  }

  void ReadKeyboard() {
    if (suspended_ || !keyboard_open_) return;
    pollfd p{in_fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      unsigned char buf[kKeyChunk];
      ssize_t n = ::read(in_fd_, buf, sizeof buf);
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
  // code page 437 byte (or nothing) before the key decoder sees it.
  void FeedTyped(std::uint8_t byte) {
    if (const int typed = typed_.Feed(byte); typed >= 0) {
      decoder_.Feed(static_cast<std::uint8_t>(typed));
    }
  }

  int in_fd_;
  int out_fd_;
  int owned_fd_;
  FILE* input_ = nullptr;
  TerminalOutput output_;
  SCREEN* screen_ = nullptr;
  int rows_ = kScreenRows;
  int hidden_rows_ = 0;  // top rows of the model not shown on a short terminal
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
  Utf8KeyDecoder typed_;
  long long held_since_ = 0;
  CursorShape cursor_shape_ = CursorShape::kNormal;
  CursorShape shown_cursor_shape_ = CursorShape::kNormal;
};

}  // namespace

std::unique_ptr<Console> OpenConsole(const Environment& env, const ConsoleRequest& request) {
  auto is_caller = [&request](int fd) {
    for (int line_fd : request.line_descriptors) {
      if (SameDevice(fd, line_fd)) return true;
    }
    return false;
  };
  ConsoleFacts facts;
  facts.local_visit = request.local_visit;
  facts.caller_on_stdio = request.caller_on_stdio;
  const std::string named =
      request.headless_only ? std::string() : Lookup(env, "PAXLY_CONSOLE").value_or("");
  int named_fd = -1;
  if (!named.empty()) {
    facts.named = true;
    named_fd = ::open(named.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    facts.named_usable = IsTerminal(named_fd);
    facts.named_is_caller = facts.named_usable && is_caller(named_fd);
  }
  facts.standard_terminal =
      !request.headless_only && IsTerminal(STDIN_FILENO) && IsTerminal(STDOUT_FILENO);
  facts.standard_is_caller = is_caller(STDIN_FILENO) || is_caller(STDOUT_FILENO);
  facts.stderr_is_caller = is_caller(STDERR_FILENO);
  const ConsoleDecision decision = ChooseConsole(facts);

  std::string term = Lookup(env, "TERM").value_or("");
  const bool no_term = term.empty() || term == "dumb";
  std::unique_ptr<Console> console;
  if (decision.source == ConsoleSource::kNamed) {
    console = TerminalConsole::Open(no_term ? kFallbackTerm : term, named_fd, named_fd, named_fd);
    if (console) return console;
    named_fd = -1;  // closed by the console that failed to start
  }
  // The sysop's own terminal: a TERM that is not set, or that this system has no description
  // of, is driven as the fallback, which every emulator understands; a dumb terminal cannot
  // show the console at all. Either way the sysop learns why there is no console.
  std::string no_console_why;
  if (decision.source == ConsoleSource::kStandard) {
    if (term == "dumb") {
      no_console_why = "TERM is dumb: no sysop console for this visit";
    } else {
      if (!term.empty()) {
        if (auto opened = TerminalConsole::Open(term, STDIN_FILENO, STDOUT_FILENO, -1)) return opened;
      }
      if (auto opened = TerminalConsole::Open(kFallbackTerm, STDIN_FILENO, STDOUT_FILENO, -1)) {
        return opened;
      }
      no_console_why = term.empty() ? "TERM is not set" : "TERM is unknown (" + term + ")";
      no_console_why += std::string(" and the terminal cannot be driven as ") + kFallbackTerm +
                        ": no sysop console for this visit";
    }
  }
  if (named_fd >= 0) ::close(named_fd);
  console = MakeHeadlessConsole(!decision.messages_to_file);
  // Why there is no console is a console message like any other: kept for the sysop too.
  auto note = [&](const std::string& text) {
    console->LocalMessage(text);
    if (!request.message_file.empty()) AppendMessageLine(request.message_file, text);
  };
  if (!no_console_why.empty()) note(no_console_why);
  if (decision.refusal == ConsoleRefusal::kCallersLine) {
    note("PAXLY_CONSOLE " + named + " is the caller's line: no sysop console for this visit");
  } else if (decision.refusal == ConsoleRefusal::kUnusable ||
             decision.source == ConsoleSource::kNamed) {
    note("PAXLY_CONSOLE " + named +
         " is not a terminal the door can use: no sysop console for this visit");
  }
  return console;
}

}  // namespace paxly
