#pragma once
// The setup program's text-window kit: framed windows that save the screen beneath them,
// text output relative to the top window, key input and sound, all on the LocalScreen model
// shown through the platform Console (the same console and key decoding the door uses).
//
// Nothing reaches the terminal until Present(), which every key wait and pause calls first,
// so opening a window (without exploding) is one update of the terminal, and an edit
// keystroke sends only the cells it changed.
//
// Coordinates: OpenWindow and WriteAbsolute take absolute screen columns 1..80 and rows
// 1..25. GotoXY and Write are relative to the top window's inner area (1,1 is its first inner
// cell), or to the whole screen when no window is open.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/preferences.h"
#include "common/shared_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/local_screen.h"
#include "platform/signals.h"
#include "setup/kit/keys.h"

namespace paxly::setup {

// PC attribute helpers: foreground 0-15, background 0-7, 128 for blinking.
constexpr std::uint8_t Attr(int fore, int back) {
  return static_cast<std::uint8_t>((fore & 0x8f) | ((back & 7) << 4));
}
namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9,
                     kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13,
                     kYellow = 14, kWhite = 15, kBlink = 128;
}  // namespace colour

// The kit's editing options: the start-up defaults, then PREF.DAT's choices.
struct KitOptions {
  bool shadows = true;
  std::uint8_t shadow_attribute = colour::kDarkGrey;
  std::chrono::milliseconds explode_delay{10};
  bool exploding = false;
  bool sound = false;
  bool insert_by_default = false;
  bool cursor_at_end = false;
  bool erase_on_first_key = false;
};

// PREF.DAT's five options applied to the kit.
void ApplyPreferences(KitOptions& options, const SetupPreferences& preferences);

// Thrown to end the program with `code` (the fatal file error); main catches it.
struct SetupExit {
  int code = 0;
};

class Kit {
 public:
  // `signals` (may be null): SIGTERM or SIGHUP while waiting for a key ends the program.
  Kit(Console& console, Clock& clock, const SignalFlags* signals = nullptr);
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;
  ~Kit();

  KitOptions& Options() { return options_; }
  const KitOptions& Options() const { return options_; }
  LocalScreen& Screen() { return screen_; }
  const LocalScreen& Screen() const { return screen_; }
  Console& ConsoleDevice() { return console_; }
  Clock& ClockDevice() { return clock_; }

  // ---- Windows ----
  // A window framed with double horizontal and single vertical lines, cleared to
  // `window_attr`, the title (when not empty) in the top frame line, a shadow when shadows
  // are on. The screen beneath is saved. False (nothing drawn, nothing pushed) when the
  // coordinates do not make a window on the screen.
  bool OpenWindow(int left, int top, int right, int bottom, std::uint8_t window_attr,
                  std::uint8_t frame_attr, std::uint8_t title_attr, std::string_view title);
  // Removes the top window and restores the screen beneath it; nothing when none is open.
  void CloseWindow();
  int WindowCount() const { return static_cast<int>(windows_.size()); }
  // Inner size of the top window (the whole screen when none is open).
  int InnerWidth() const;
  int InnerHeight() const;

  // ---- Text output ----
  void SetColor(int fore, int back) { attribute_ = Attr(fore, back); }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t Attribute() const { return attribute_; }
  // Relative to the top window's inner area; positions outside it are clipped on write.
  void GotoXY(int column, int row);
  int WhereX() const { return column_; }
  int WhereY() const { return row_; }
  // Writes at the cursor in the current attribute and advances; clipped at the inner edge.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t glyph);
  // Blanks the top window's inner area (the whole screen when none is open); homes.
  void ClearWindow();
  // Absolute screen position, ignores windows.
  void WriteAbsolute(int column, int row, std::string_view text, std::uint8_t attribute);

  // ---- Cursor ----
  void SetCursor(CursorShape shape);
  CursorShape Cursor() const { return cursor_; }

  // ---- Keys, sound, time ----
  // Presents, then tells whether a key is waiting without consuming it.
  bool KeyWaiting();
  // Presents, then waits until a key is available, leaving it for the next reader.
  void WaitForKey();
  // Presents, then waits for the next key. An extended key comes back whole. A keyboard
  // that is gone (or a fake one run dry) or a signal to end throws SetupExit.
  KeyPress ReadKey();
  // A terminal bell, when sound effects are on.
  void Beep();
  void Delay(std::chrono::milliseconds duration);
  // Copies the model to the terminal (only what changed).
  void Present();

  // What the setup program shows while it waits for a busy file, and its fatal file error.
  FileProblemReporter& Reporter();
  WaitClock& FileWaitClock();

 private:
  struct SavedWindow {
    int left = 1, top = 1, right = 80, bottom = 25;  // the frame, absolute
    int save_right = 80, save_bottom = 25;             // with the shadow
    std::vector<Cell> beneath;                         // rows top..save_bottom, left..save_right
    int column = 1, row = 1;                           // the cursor of the window below
    std::uint8_t attribute = kDefaultAttribute;
    std::uint8_t window_attr = kDefaultAttribute;
    std::uint8_t frame_attr = kDefaultAttribute;
    bool exploded = false;                             // closes the way it was opened
  };
  void DrawFrame(int left, int top, int right, int bottom, std::uint8_t window_attr,
                 std::uint8_t frame_attr, std::uint8_t title_attr, std::string_view title);
  void PlaceCursor();
  void AwaitKey();  // WaitForKey without the Present
  int NextByte();
  void DrawShadow(int left, int top, int right, int bottom);
  void Explode(int left, int top, int right, int bottom, std::uint8_t window_attr,
               std::uint8_t frame_attr);
  void Implode(const SavedWindow& window);
  void Restore(const SavedWindow& window);
  std::uint8_t WindowAttr() const;

  Console& console_;
  Clock& clock_;
  const SignalFlags* signals_;
  KitOptions options_;
  LocalScreen screen_;
  std::vector<SavedWindow> windows_;
  std::uint8_t attribute_ = kDefaultAttribute;
  int column_ = 1;
  int row_ = 1;
  CursorShape cursor_ = CursorShape::kNormal;
  std::unique_ptr<FileProblemReporter> reporter_;
  std::unique_ptr<WaitClock> wait_clock_;
  CursorShape shown_cursor_ = CursorShape::kNormal;
  bool cursor_sent_ = false;
};

}  // namespace paxly::setup
