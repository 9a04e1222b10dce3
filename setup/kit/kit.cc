/*
 * Draws text and a stack of framed windows into a screen held in memory, and reads keys from the
 * console. Output becomes visible when Present sends that screen, which reading or waiting for a
 * key and Delay do by themselves. OpenWindow saves the cells it will cover together with the
 * cursor and colour, and CloseWindow puts them back, so windows close in the reverse order of
 * opening. Cursor positions start at 1 inside the top window, or on the whole screen when none is
 * open. Two small adapters let file lock waits report on this screen and use its clock.
 */
#include "setup/kit/kit.h"

#include <algorithm>
#include <string>

#include "setup/kit/frame.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

// Code page 437 frame glyphs: double horizontal, single vertical lines.
constexpr std::uint8_t kTopLeft = 0xD5;      // ╒
constexpr std::uint8_t kTopRight = 0xB8;     // ╕
constexpr std::uint8_t kBottomLeft = 0xD4;   // ╘
constexpr std::uint8_t kBottomRight = 0xBE;  // ╛
constexpr std::uint8_t kHorizontal = 0xCD;   // ═
constexpr std::uint8_t kVertical = 0xB3;     // │

// A key wait wakes at least this often, so a signal flag is looked at.
constexpr MonoTime kKeyWaitSlice{60 * 60 * 1000};

// Where the lock retry counter stands: over the top of the backdrop, clear of the help line
// and the notice row, and as wide as the text it may grow to.
constexpr int kLockRetryColumn = 1;
constexpr int kLockRetryRow = 2;
constexpr int kLockRetryWidth = 20;

// Shows the lock retry counter and the fatal error on the setup screen. The wait may come
// while a window covers that corner, so the end of the wait puts back what the counter
// covered instead of leaving blanks in a frame.
class KitReporter : public FileProblemReporter {
 public:
  explicit KitReporter(Kit& kit) : kit_(kit) {}
  void OnLockRetry(int attempt) override {
    // The cells are saved on the first retry of a wait; saving them again on a later one would
    // store the counter itself as background.
    if (beneath_.empty()) {
      for (int i = 0; i < kLockRetryWidth; ++i) {
        beneath_.push_back(kit_.Screen().At(kLockRetryColumn + i, kLockRetryRow));
      }
    }
    std::string text = "LOCK RETRY " + std::to_string(attempt);
    // Padded to the saved width, so what is drawn and what OnLockRetryEnd restores are the same
    // cells. "LOCK RETRY " takes 11 of the 20, which leaves room for nine digits.
    text.resize(kLockRetryWidth, ' ');
    kit_.WriteAbsolute(kLockRetryColumn, kLockRetryRow, text, Attr(colour::kBlack, colour::kCyan));
    // SleepFor below does not present, so the counter has to be sent from here to be seen during
    // the wait.
    kit_.Present();
  }
  void OnLockRetryEnd(int) override {
    for (std::size_t i = 0; i < beneath_.size(); ++i) {
      kit_.Screen().SetCell(kLockRetryColumn + static_cast<int>(i), kLockRetryRow, beneath_[i]);
    }
    // An empty list marks "no counter shown", so the next wait takes a new copy of the corner.
    // Without a retry before it, the loop above does nothing.
    beneath_.clear();
    kit_.Present();
  }
  // The qualifier is needed: inside the class the plain name would find this method and not the
  // free function. That function throws SetupExit, so control does not come back here.
  void FatalFileError(const std::string& file) override { setup::FatalFileError(kit_, file); }

 private:
  Kit& kit_;
  std::vector<Cell> beneath_;  // the cells under the counter while it is shown
};

// Lets file waits run on the kit's own Clock. Now() puts the clock's monotonic reading into a
// steady_clock time point, so its results are meant to be compared with one another.
class KitWaitClock : public WaitClock {
 public:
  explicit KitWaitClock(Clock& clock) : clock_(clock) {}
  std::chrono::steady_clock::time_point Now() override {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(clock_.Monotonic()));
  }
  void SleepFor(std::chrono::milliseconds duration) override { clock_.Sleep(duration); }

 private:
  Clock& clock_;
};

}  // namespace

// Copies the five user preferences and leaves the shadow settings and the explode delay alone. A
// window already open keeps its own `exploded` flag, so it closes the way it was opened.
void ApplyPreferences(KitOptions& options, const SetupPreferences& preferences) {
  options.exploding = preferences.ExplodingWindows;
  options.sound = preferences.SoundEffects;
  options.insert_by_default = preferences.InsertByDefault;
  options.cursor_at_end = preferences.CursorAtEnd;
  options.erase_on_first_key = preferences.EraseOnFirstKey;
}

// The reporter receives a Kit still under construction, so its constructor may store the reference
// but must not draw with it.
Kit::Kit(Console& console, Clock& clock, const SignalFlags* signals)
    : console_(console),
      clock_(clock),
      signals_(signals),
      reporter_(std::make_unique<KitReporter>(*this)),
      wait_clock_(std::make_unique<KitWaitClock>(clock)) {}

Kit::~Kit() = default;

FileProblemReporter& Kit::Reporter() { return *reporter_; }
WaitClock& Kit::FileWaitClock() { return *wait_clock_; }

// ---- Windows ----

void Kit::DrawFrame(int left, int top, int right, int bottom, std::uint8_t window_attr,
                    std::uint8_t frame_attr, std::uint8_t title_attr, std::string_view title) {
  // Works in absolute screen positions and blanks the inside as well, so drawing a frame again
  // wipes the window's text.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      std::uint8_t glyph = ' ';
      std::uint8_t attribute = window_attr;
      const bool edge_row = row == top || row == bottom;
      const bool edge_column = column == left || column == right;
      if (edge_row || edge_column) {
        attribute = frame_attr;
        if (row == top) {
          glyph = column == left ? kTopLeft : column == right ? kTopRight : kHorizontal;
        } else if (row == bottom) {
          glyph = column == left ? kBottomLeft : column == right ? kBottomRight : kHorizontal;
        } else {
          glyph = kVertical;
        }
        // A frame of one row or one column has no corners and becomes a plain line. For a single
        // cell the second test wins and gives the vertical line.
        if (top == bottom) glyph = kHorizontal;
        if (left == right) glyph = kVertical;
      }
      screen_.SetCell(column, row, Cell{glyph, attribute});
    }
  }
  // The title stays between the corners: longer text is cut to `width`, shorter text is centred.
  // For columns 10 to 21 the width is 10, and a title of 4 starts at 10 + 1 + 3 = 14.
  const int width = right - left - 1;
  if (!title.empty() && width > 0) {
    std::string_view shown = title.substr(0, static_cast<std::size_t>(width));
    const int start = left + 1 + (width - static_cast<int>(shown.size())) / 2;
    screen_.WriteAt(start, top, shown, title_attr);
  }
}

// Recolours the two columns to the right and the row below, leaving the characters readable. The
// strip is shifted down one row and right two columns. Its reach must match save_right and
// save_bottom in OpenWindow, or closing would leave shaded cells behind.
void Kit::DrawShadow(int left, int top, int right, int bottom) {
  auto shade = [&](int column, int row) {
    Cell cell = screen_.At(column, row);
    cell.attribute = options_.shadow_attribute;
    screen_.SetCell(column, row, cell);
  };
  for (int row = top + 1; row <= bottom + 1 && row <= kScreenRows; ++row) {
    for (int column = right + 1; column <= right + 2 && column <= kScreenColumns; ++column) {
      shade(column, row);
    }
  }
  if (bottom + 1 <= kScreenRows) {
    for (int column = left + 2; column <= right && column <= kScreenColumns; ++column) {
      shade(column, bottom + 1);
    }
  }
}

void Kit::Explode(int left, int top, int right, int bottom, std::uint8_t window_attr,
                  std::uint8_t frame_attr) {
  const int half_width = (right - left) / 2;
  const int half_height = (bottom - top) / 2;
  // The longer half sets the number of steps and the shorter one is scaled to it. For columns
  // 10-30 and rows 5-11 the halves are 10 and 3, so there are 10 steps; step 5 has dx 5 and dy 1
  // and draws columns 15-26, rows 7-10.
  const int steps = std::max(half_width, half_height);
  const int centre_column = left + half_width;
  const int centre_row = top + half_height;
  Beep();
  // Stops one step short, as OpenWindow draws the full frame with its title. Each frame covers the
  // one before, so nothing has to be restored in between.
  for (int step = 1; step < steps; ++step) {
    const int dx = half_width * step / steps;
    const int dy = half_height * step / steps;
    DrawFrame(centre_column - dx, centre_row - dy, std::min(right, centre_column + dx + 1),
              std::min(bottom, centre_row + dy + 1), window_attr, frame_attr, frame_attr, {});
    Present();
    clock_.Sleep(options_.explode_delay);
  }
}

bool Kit::OpenWindow(int left, int top, int right, int bottom, std::uint8_t window_attr,
                     std::uint8_t frame_attr, std::uint8_t title_attr, std::string_view title) {
  // A refused window changes nothing and is not on the stack, so a caller must not answer false
  // with CloseWindow: that would close the window below.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return false;
  }
  SavedWindow saved;
  saved.left = left;
  saved.top = top;
  saved.right = right;
  saved.bottom = bottom;
  saved.save_right = options_.shadows ? std::min(right + 2, kScreenColumns) : right;
  saved.save_bottom = options_.shadows ? std::min(bottom + 1, kScreenRows) : bottom;
  // The copy must be taken before Explode or DrawFrame touches the screen, and it includes the
  // cells the shadow will recolour.
  for (int row = top; row <= saved.save_bottom; ++row) {
    for (int column = left; column <= saved.save_right; ++column) {
      saved.beneath.push_back(screen_.At(column, row));
    }
  }
  // These are still positions in the window below, which is what CloseWindow needs once this one
  // is off the stack.
  saved.column = column_;
  saved.row = row_;
  saved.attribute = attribute_;
  saved.window_attr = window_attr;
  saved.frame_attr = frame_attr;
  // Kept with the window, so a change of the preference while it is open does not alter how it
  // closes. The size test asks for at least one cell inside the frame.
  saved.exploded = options_.exploding && right - left > 1 && bottom - top > 1;
  if (saved.exploded) Explode(left, top, right, bottom, window_attr, frame_attr);
  DrawFrame(left, top, right, bottom, window_attr, frame_attr, title_attr, title);
  if (options_.shadows) DrawShadow(left, top, right, bottom);
  // From here on, positions and clipping refer to the new window, hence the fresh cursor and
  // colour.
  windows_.push_back(std::move(saved));
  attribute_ = window_attr;
  column_ = 1;
  row_ = 1;
  return true;
}

// Must walk rows and columns in the same order as the copying loop in OpenWindow, since the cells
// are stored without positions.
void Kit::Restore(const SavedWindow& window) {
  std::size_t i = 0;
  for (int row = window.top; row <= window.save_bottom; ++row) {
    for (int column = window.left; column <= window.save_right; ++column) {
      screen_.SetCell(column, row, window.beneath[i++]);
    }
  }
}

void Kit::Implode(const SavedWindow& window) {
  const int half_width = (window.right - window.left) / 2;
  const int half_height = (window.bottom - window.top) / 2;
  const int steps = std::max(half_width, half_height);
  const int centre_column = window.left + half_width;
  const int centre_row = window.top + half_height;
  Beep();
  for (int step = steps - 1; step >= 1; --step) {
    // The frames shrink here, so the background has to come back before each one, or the larger
    // frame would stay visible round it. The first pass also removes the shadow.
    Restore(window);
    const int dx = half_width * step / steps;
    const int dy = half_height * step / steps;
    DrawFrame(centre_column - dx, centre_row - dy, std::min(window.right, centre_column + dx + 1),
              std::min(window.bottom, centre_row + dy + 1), window.window_attr, window.frame_attr,
              window.frame_attr, {});
    Present();
    clock_.Sleep(options_.explode_delay);
  }
}

// Does nothing without an open window. The last Restore removes the smallest frame Implode left;
// the result is seen at the next Present.
void Kit::CloseWindow() {
  if (windows_.empty()) return;
  SavedWindow window = std::move(windows_.back());
  windows_.pop_back();
  if (window.exploded) Implode(window);
  Restore(window);
  column_ = window.column;
  row_ = window.row;
  attribute_ = window.attribute;
}

int Kit::InnerWidth() const {
  if (windows_.empty()) return kScreenColumns;
  // The frame takes one cell on each side: a window over columns 27 to 54 has 54 - 27 - 1 = 26
  // inside.
  return windows_.back().right - windows_.back().left - 1;
}

int Kit::InnerHeight() const {
  if (windows_.empty()) return kScreenRows;
  return windows_.back().bottom - windows_.back().top - 1;
}

std::uint8_t Kit::WindowAttr() const {
  return windows_.empty() ? kDefaultAttribute : windows_.back().window_attr;
}

// ---- Text output ----

void Kit::GotoXY(int column, int row) {
  column_ = column;
  row_ = row;
}

void Kit::WriteChar(std::uint8_t glyph) {
  // Text outside the window is clipped and does not wrap, so it cannot damage the frame. The
  // frame's own column is the origin: with left 27, column 1 lands on 28. The column advances even
  // for a clipped character, so WhereX can pass the edge.
  if (column_ >= 1 && column_ <= InnerWidth() && row_ >= 1 && row_ <= InnerHeight()) {
    const int origin_column = windows_.empty() ? 0 : windows_.back().left;
    const int origin_row = windows_.empty() ? 0 : windows_.back().top;
    screen_.SetCell(origin_column + column_, origin_row + row_, Cell{glyph, attribute_});
  }
  ++column_;
}

void Kit::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void Kit::ClearWindow() {
  // A window is cleared in the colour it was opened with, whatever colour is current; the bare
  // screen takes the current one. The current colour survives, and the cursor ends at the top
  // left.
  const std::uint8_t fill = windows_.empty() ? attribute_ : WindowAttr();
  const std::string blank(static_cast<std::size_t>(InnerWidth()), ' ');
  const std::uint8_t saved = attribute_;
  attribute_ = fill;
  for (int row = 1; row <= InnerHeight(); ++row) {
    GotoXY(1, row);
    Write(blank);
  }
  attribute_ = saved;
  GotoXY(1, 1);
}

void Kit::WriteAbsolute(int column, int row, std::string_view text, std::uint8_t attribute) {
  screen_.WriteAt(column, row, text, attribute);
}

// ---- Cursor ----

void Kit::SetCursor(CursorShape shape) { cursor_ = shape; }

void Kit::PlaceCursor() {
  const int origin_column = windows_.empty() ? 0 : windows_.back().left;
  const int origin_row = windows_.empty() ? 0 : windows_.back().top;
  // Clipped writing can leave the position beyond the screen, so the visible cursor is clamped
  // while column_ and row_ keep their values.
  const int column = std::clamp(origin_column + column_, 1, kScreenColumns);
  const int row = std::clamp(origin_row + row_, 1, kScreenRows);
  screen_.MoveCursor(column, row);
}

void Kit::Present() {
  PlaceCursor();
  // The shape is sent when it changes. cursor_sent_ forces the first sending, when shown_cursor_
  // does not yet tell what the terminal has.
  if (!cursor_sent_ || shown_cursor_ != cursor_) {
    console_.SetCursorShape(cursor_);
    shown_cursor_ = cursor_;
    cursor_sent_ = true;
  }
  console_.Present(screen_);
}

// ---- Keys, sound, time ----

bool Kit::KeyWaiting() {
  Present();
  return console_.KeyWaiting();
}

// Leaves the key unread, so the next ReadKey returns it.
void Kit::WaitForKey() {
  Present();
  AwaitKey();
}

void Kit::AwaitKey() {
  // A key already waiting is delivered before the exit conditions are looked at. Otherwise they
  // are tested before every wait, and SetupExit leaves through the callers as an exception.
  while (!console_.KeyWaiting()) {
    if (console_.Descriptor() < 0) throw SetupExit{1};  // no keyboard any more
    if (signals_ != nullptr && (signals_->terminate || signals_->hangup)) throw SetupExit{1};
    clock_.WaitForInput(nullptr, console_, clock_.Monotonic() + kKeyWaitSlice);
  }
}

int Kit::NextByte() {
  for (;;) {
    AwaitKey();
    const int byte = console_.ReadKey();
    // The console can still return a negative value after reporting a key; that is no byte, so the
    // wait starts again.
    if (byte >= 0) return byte;
  }
}

KeyPress Kit::ReadKey() {
  Present();
  const int byte = NextByte();
  // The mapping applies to a first byte alone; a 127 after the zero prefix stays a scan code.
  if (byte == kDeleteChar) return Plain(kBackspaceKey);  // what terminals send for Backspace
  if (byte != 0) return Plain(static_cast<std::uint8_t>(byte));
  // A zero announces an extended key, and this waits for its second byte so that the pair is never
  // split: 0 then 75 gives Extended(75).
  return Extended(static_cast<std::uint8_t>(NextByte()));
}

void Kit::Beep() {
  if (options_.sound) console_.Bell();
}

void Kit::Delay(std::chrono::milliseconds duration) {
  // Sent before the sleep, so what was just drawn is on view during the pause.
  Present();
  clock_.Sleep(duration);
}

}  // namespace paxly::setup
