// Key M: the ten-line detailed description, edited in a window that slides up beside the
// item screen.
#include <chrono>

#include "platform/pc_keys.h"
#include "setup/catalog/detail_text.h"
#include "setup/catalog/item_subeditors.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kTextAttr = Attr(colour::kBlack, colour::kCyan);
constexpr std::uint8_t kFrameAttr = Attr(colour::kBlue, colour::kCyan);
constexpr char kTitle[] = "[F1 = Done -  F10 = Clear]";
// The position at step 0. The frame leaves 50 columns and ten rows inside, and the slide keeps
// that size.
constexpr int kLeft = 6, kTop = 12, kRight = 57, kBottom = 23;
// Ten steps take the left edge from column 6 to 16 and the top from row 12 to 7.
constexpr int kSlideSteps = 10;  // one column every step, one row every second step

void DrawText(Kit& kit, const DetailText& text) {
  for (int row = 1; row <= DetailText::kRows; ++row) {
    WriteAt(kit, 1, row, text.Line(row), kTextAttr);
  }
}

// Opens the window `step` steps along its slide (0: where it starts).
bool OpenAt(Kit& kit, int step, const DetailText& text) {
  // Integer division moves the top on even steps only: step 1 keeps row 12, and steps 2 and 3 both
  // give row 11.
  const int left = kLeft + step, top = kTop - step / 2;
  const bool opened = kit.OpenWindow(left, top, left + (kRight - kLeft), top + (kBottom - kTop),
                                     kTextAttr, kFrameAttr, kFrameAttr, kTitle);
  if (opened) DrawText(kit, text);
  return opened;
}

// Moves the open window from `from` to `to` steps, 10 ms a step; windows do not explode
// while they slide.
bool Slide(Kit& kit, int from, int to, const DetailText& text) {
  // Saved and put back after the loop, so the user's own setting survives the slide.
  const bool exploding = kit.Options().exploding;
  kit.Options().exploding = false;
  bool opened = true;
  for (int step = from; step != to;) {
    // Steps before drawing, in either direction, because the window is already open at from. When
    // from equals to, nothing is moved and the result is true.
    step += to > from ? 1 : -1;
    kit.CloseWindow();
    opened = OpenAt(kit, step, text);
    kit.Delay(milliseconds(10));
  }
  kit.Options().exploding = exploding;
  return opened;
}

bool ConfirmClear(Kit& kit) {
  FlashMessage(kit, " Delete DETAILED Description [Y/N]: ", false);
  char answer = 0;
  while (answer != 'Y' && answer != 'N') {
    const KeyPress key = kit.ReadKey();
    if (!key.extended) answer = UpperCase(static_cast<char>(key.code));
  }
  // Takes away the message window before the answer is returned, so the editor draws in its own
  // window again.
  kit.CloseWindow();
  return answer == 'Y';
}

// One key of the edit; false when F1 ends it.
bool Feed(Kit& kit, DetailText& text, const KeyPress& key) {
  if (!key.extended) {
    if (key.code == kEnterKey) {
      text.Enter();
    } else if (key.code == kBackspaceKey || key.code == kDeleteChar) {
      // A delete character that arrives as a plain key erases backwards; the Del key is extended
      // and goes to Delete below.
      text.Backspace();
    } else {
      text.Type(static_cast<char>(key.code));
    }
    return true;
  }
  switch (key.code) {
    case scan::kF1:
      return false;
    case scan::kF10:
      // F10 clears the text only after a Y; with N the edit goes on unchanged.
      if (ConfirmClear(kit)) text.Clear();
      break;
    case scan::kIns:
      text.ToggleInsert();
      break;
    case scan::kDel:
      text.Delete();
      break;
    case scan::kLeft:
      text.Left();
      break;
    case scan::kRight:
      text.Right();
      break;
    case scan::kUp:
      text.Up();
      break;
    case scan::kDown:
      text.Down();
      break;
    case scan::kHome:
      text.Home();
      break;
    case scan::kEnd:
      text.End();
      break;
    case scan::kPgUp:
      text.PageUp();
      break;
    case scan::kPgDn:
      text.PageDown();
      break;
  }
  return true;
}

}  // namespace

// Edits the current item's description until F1, the only key that ends the loop. There is no
// cancel: whatever the text holds then goes into context.current_item, and this function does not
// write it to disk.
void EditDetailedDescription(Kit& kit, SetupContext& context) {
  ItemRecord& item = context.current_item;
  DetailText text(item.DetailLines);
  bool opened = OpenAt(kit, 0, text);
  if (opened) opened = Slide(kit, 0, kSlideSteps, text);
  for (;;) {
    if (opened) DrawText(kit, text);
    // The cursor is placed after the redraw, so that drawing the rows cannot leave it somewhere
    // else.
    kit.GotoXY(text.Column(), text.Row());
    kit.SetCursor(text.InsertMode() ? CursorShape::kInsert : CursorShape::kNormal);
    if (!Feed(kit, text, kit.ReadKey())) break;
  }
  // Stored before the closing slide, so the result does not depend on whether the windows open.
  item.DetailLines = text.Lines();
  kit.SetCursor(CursorShape::kHidden);
  if (opened) opened = Slide(kit, kSlideSteps, 0, text);
  kit.Delay(milliseconds(300));
  // opened now tells how the slide back ended, so only a window that is still there gets closed.
  if (opened) kit.CloseWindow();
}

}  // namespace paxly::setup
