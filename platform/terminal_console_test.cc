// Runs console_probe on a pseudo-terminal and reads the sysop's screen back through libvterm,
// with its alternate screen enabled, so a program that switched to it would leave nothing
// behind.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace paxly {
namespace {

class ProbeTerminal {
 public:
  explicit ProbeTerminal(int rows = 25) : rows_(rows) {
    vt_ = vterm_new(rows, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~ProbeTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }

  void Start() {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(PAXLY_CONSOLE_PROBE, "console_probe", nullptr);
      _exit(127);
    }
    close(slave_);
  }

  // Feeds output to the emulator until `pred` holds or a generous deadline passes.
  template <typename Pred>
  bool WaitFor(Pred pred, int timeout_ms = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd p{master_, POLLIN, 0};
      if (closed_ || poll(&p, 1, 50) <= 0) {
        if (closed_) poll(nullptr, 0, 20);
        continue;
      }
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) {
        closed_ = true;  // every slave descriptor is gone: the program has ended
        continue;
      }
      vterm_input_write(vt_, buf, static_cast<size_t>(n));
    }
    return true;
  }

  bool WaitForText(int row, int column, const std::u32string& text) {
    return WaitFor([&] { return TextAt(row, column, text.size()) == text; });
  }

  std::u32string TextAt(int row, int column, std::size_t length) {
    std::u32string text;
    for (std::size_t i = 0; i < length; ++i) {
      char32_t c = Cell(row, column + static_cast<int>(i)).chars[0];
      text.push_back(c == 0 ? U' ' : c);  // a cell never written reads as empty
    }
    return text;
  }

  VTermScreenCell Cell(int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  // The terminal takes a new size, as a dragged window or a reattached multiplexer does:
  // the program is told through the pty (the emulator keeps its own 80 x 25).
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  // The emulator forgets what it shows (a terminal that reflowed or cleared on the resize).
  void Forget() { vterm_screen_reset(screen_, 1); }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int WaitExit() {
    int status = -1;
    WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!WIFEXITED(status)) return -1;
    pid_ = -1;
    WaitFor([] { return false; }, 200);  // whatever is still in the pty
    return WEXITSTATUS(status);
  }

 private:
  int rows_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
};

std::string Narrow(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

int Index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

TEST(TerminalConsoleTest, ShowsTheScreenDecodesKeysAndLeavesTheLastFrame) {
  ProbeTerminal term;
  term.Start();
  ASSERT_TRUE(term.WaitForText(1, 1, U"Paxly \u2554\u2550\u2557 \u2591\u2592\u2593 \u25A0"));
  // Yellow (PC 14) on blue (PC 1): the bright colour as itself, the PC blue as curses blue.
  VTermScreenCell p = term.Cell(1, 1);
  EXPECT_EQ(Index(p.fg), 11);
  EXPECT_EQ(Index(p.bg), 4);
  VTermScreenCell b = term.Cell(3, 1);
  EXPECT_TRUE(b.attrs.blink);
  EXPECT_EQ(Index(b.fg), 9);  // light red
  EXPECT_EQ(Index(term.Cell(25, 2).bg), 7);
  EXPECT_EQ(term.TextAt(25, 2, 6), U"status");

  term.Type("\x1bOP");     // F1
  term.Type("\x1b[21~");   // F10
  term.Type("\x1b" "d");   // Alt+D
  term.Type("x");
  EXPECT_TRUE(term.WaitForText(2, 1, U"keys: 0 59 0 68 0 32 120")) << Narrow(term.TextAt(2, 1, 40));
  term.Type("\x1b");       // a lone ESC, told apart by its silence
  EXPECT_TRUE(term.WaitForText(2, 1, U"keys: 0 59 0 68 0 32 120 27"));

  term.Type("q");
  EXPECT_EQ(term.WaitExit(), 0);
  // No alternate screen: the last frame is still there after the program ended.
  EXPECT_EQ(term.TextAt(5, 1, 3), U"bye");
  EXPECT_EQ(term.TextAt(1, 1, 5), U"Paxly");
  EXPECT_EQ(term.TextAt(25, 2, 6), U"status");
}

// The terminal sends UTF-8 (the console draws in UTF-8); a letter of code page 437 typed
// there arrives as that one code page 437 byte, and a character the code page lacks as none.
TEST(TerminalConsoleTest, UnicodeKeysArriveAsTheirCodePage437Bytes) {
  ProbeTerminal term;
  term.Start();
  ASSERT_TRUE(term.WaitForText(1, 1, U"Paxly"));
  term.Type("\xC2\xA3");          // pound sign
  term.Type("\xC3");              // e acute, split over two writes
  term.Type("\xA9");
  term.Type("\xE2\x82\xAC" "x");  // the euro sign is not in the code page
  EXPECT_TRUE(term.WaitForText(2, 1, U"keys: 156 130 120")) << Narrow(term.TextAt(2, 1, 40));
  term.Type("q");
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(TerminalConsoleTest, AResizedTerminalIsDrawnWholeAgain) {
  ProbeTerminal term;
  term.Start();
  ASSERT_TRUE(term.WaitForText(1, 1, U"Paxly"));
  term.Resize(20, 60);
  term.Type("x");
  // A short terminal leaves out the top rows and keeps the status rows at its foot.
  ASSERT_TRUE(term.WaitForText(20, 2, U"status"));
  term.Resize(25, 80);
  term.Forget();
  term.Type("y");  // the next frame after the resize: everything, not only row 2
  ASSERT_TRUE(term.WaitForText(2, 11, U"121"));
  EXPECT_TRUE(term.WaitForText(2, 1, U"keys: 120 121")) << Narrow(term.TextAt(2, 1, 20));
  EXPECT_TRUE(term.WaitForText(1, 1, U"Paxly")) << Narrow(term.TextAt(1, 1, 20));
  EXPECT_TRUE(term.WaitForText(25, 2, U"status")) << Narrow(term.TextAt(25, 1, 20));
  term.Type("q");
  EXPECT_EQ(term.WaitExit(), 0);
}

// An 80 x 24 terminal (the default of many) still shows both status rows: the top row of
// the caller's window is the one left out, everything below moves up by one.
TEST(TerminalConsoleTest, A24RowTerminalKeepsTheStatusRows) {
  ProbeTerminal term(24);
  term.Start();
  ASSERT_TRUE(term.WaitForText(24, 2, U"status"));
  EXPECT_EQ(term.TextAt(2, 1, 5), U"blink");  // the model's row 3
  EXPECT_NE(term.TextAt(1, 1, 5), U"Paxly");  // its row 1 is not shown
  term.Type("x");
  EXPECT_TRUE(term.WaitForText(1, 1, U"keys: 120"));  // row 2, with the cursor, on top
  term.Type("q");
  EXPECT_EQ(term.WaitExit(), 0);
}

}  // namespace
}  // namespace paxly
