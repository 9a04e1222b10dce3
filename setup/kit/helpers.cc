/*
 * Gives the setup screens their shared notices, key hints and key readers, built on the kit's
 * windows and text output. The notices open a window over the screen and, except for FlashMessage,
 * close it again themselves. The readers loop on kit.ReadKey and drop keys that don't fit,
 * differing in which control keys they hand back. FatalFileError does not return: it shows its box
 * and ends by throwing SetupExit.
 */
#include "setup/kit/helpers.h"

#include <algorithm>

#include "setup/kit/frame.h"
#include "setup/kit/screen_parts.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kHelpAttr = Attr(colour::kWhite, colour::kBlue);
constexpr int kHelpRow = 23;
constexpr int kHelpFirstColumn = 3;
constexpr int kHelpWidth = 74;

// Bits 4 to 6 hold the background; masking with 7 drops the blink bit above them, so 0x9F gives 1.
int Background(std::uint8_t attribute) { return (attribute >> 4) & 7; }

}  // namespace

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCase(c);
  return out;
}

void ShowHelp(Kit& kit, std::string_view text) {
  // Blanked first, so a shorter text leaves nothing of the previous one.
  kit.WriteAbsolute(kHelpFirstColumn, kHelpRow, std::string(kHelpWidth, ' '), kHelpAttr);
  const int start = std::max(1, 40 - static_cast<int>(text.size()) / 2);
  kit.WriteAbsolute(start, kHelpRow, text, kHelpAttr);
}

void TwoToneBeep(Kit& kit) {
  if (!kit.Options().sound) return;
  kit.Beep();
  kit.Delay(std::chrono::milliseconds(200));
  kit.Beep();
}

void FlashMessage(Kit& kit, std::string_view text, bool beep) {
  if (beep) TwoToneBeep(kit);
  const int width = std::min(static_cast<int>(text.size()) + 2, kScreenColumns);
  // Centres the window: a 20-character text gives width 22 and columns 30 to 51. At the full width
  // of 80 it starts in column 1.
  const int left = std::max(1, 41 - (width + 1) / 2);
  const std::uint8_t attr = Attr(colour::kYellow, colour::kRed);
  // A refused window leaves nothing to close, which is why FlashFor compares window counts.
  if (!kit.OpenWindow(left, 12, left + width - 1, 14, attr, attr, attr, {})) return;
  kit.GotoXY(1, 1);
  kit.Write(text);
}

void FlashFor(Kit& kit, std::string_view text, bool beep, std::chrono::milliseconds pause) {
  const int depth = kit.WindowCount();
  FlashMessage(kit, text, beep);
  kit.Delay(pause);
  // Closes only a window that FlashMessage really opened; otherwise the caller's own window would
  // go.
  if (kit.WindowCount() > depth) kit.CloseWindow();
}

void KeyHint(Kit& kit, int column, int row, char key, std::string_view label, int key_colour,
             int label_colour, int background) {
  kit.GotoXY(column, row);
  const std::uint8_t bracket = Attr(colour::kWhite, background);
  const std::uint8_t labelled = Attr(label_colour, background);
  const char key_text[] = {key, '\0'};
  WritePieces(kit, {{"[", bracket},
                    {std::string_view(key_text, 1), Attr(key_colour, background)},
                    {"]", bracket},
                    {label, labelled},
                    {"  ", labelled}});
}

void PromptArrow(Kit& kit, bool blinking) {
  // Taken from the current attribute, so the arrow blends into whatever window it stands in.
  const int back = Background(kit.Attribute());
  WritePieces(kit, {{"---", Attr(colour::kWhite, back)},
                    {"==", Attr(colour::kLightBlue, back)},
                    {"> ", Attr(colour::kLightRed | (blinking ? colour::kBlink : 0), back)}});
  kit.SetColor(colour::kWhite, back);
}

void AnyKeyBox(Kit& kit) {
  const std::uint8_t attr = Attr(colour::kWhite, colour::kBlue);
  const bool opened = kit.OpenWindow(27, 19, 54, 21, attr, attr, attr, {});
  if (opened) {
    kit.GotoXY(1, 1);
    WritePieces(kit, {{" [", attr},
                      {"ANY KEY", Attr(colour::kYellow | colour::kBlink, colour::kBlue)},
                      {"] to continue!", attr}});
  }
  // CloseWindow brings back position and attribute but not the shape, so the cursor stays hidden
  // until someone sets another.
  kit.SetCursor(CursorShape::kHidden);
  // The key stays unread and goes to the caller's next ReadKey.
  kit.WaitForKey();
  if (opened) kit.CloseWindow();
}

void FatalFileError(Kit& kit, std::string_view name) {
  kit.ClearWindow();
  const std::uint8_t yellow = Attr(colour::kYellow, colour::kBlack);
  constexpr int kLeft = 20, kTop = 9, kInner = 36;
  DrawDoubleBox(kit, kLeft, kTop, kLeft + kInner + 1, kTop + 4, yellow);
  kit.WriteAbsolute(kLeft + 1, kTop + 1, "  ERROR!! can not find the File!!   ", yellow);
  kit.WriteAbsolute(kLeft + 1, kTop + 3, "    Please check your dirctory!!    ", yellow);
  std::string_view shown = name.substr(0, kInner);
  kit.WriteAbsolute(40 - static_cast<int>(shown.size()) / 2, 11, shown,
                    Attr(colour::kWhite | colour::kBlink, colour::kBlack));
  kit.Screen().MoveCursor(1, 22);
  // Delay presents the screen first, so the box is visible for the two seconds before the throw.
  kit.Delay(std::chrono::milliseconds(2000));
  throw SetupExit{kFatalFileExitCode};
}

// Reports and waits once for each bad character: "A-1*" with letters and digits allowed shows two
// notices and returns "A1".
std::string CheckFieldChars(Kit& kit, std::string_view text, std::string_view allowed) {
  std::string out;
  for (char c : text) {
    if (allowed.find(c) != std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    FlashFor(kit, std::string("  Invalid Character in Field -=> ") + c + "  ", true,
             kRefusalPause);
  }
  return out;
}

std::string TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The character is returned as typed and matched with its case, so `allowed` must list both cases
// where both count. Esc is ignored unless it is listed.
KeyPress ReadKeyIn(Kit& kit, std::string_view allowed) {
  for (;;) {
    const KeyPress key = kit.ReadKey();
    if (key.extended || key.code == kBackspaceKey || key.code == kEnterKey) return key;
    if (allowed.find(static_cast<char>(key.code)) != std::string_view::npos) return key;
  }
}

// The key is upper-cased before the search, so lower-case letters in `allowed` can never match.
// `default_key` is returned as given, without being looked up in `allowed`.
char ReadChoice(Kit& kit, std::string_view allowed, char default_key) {
  for (;;) {
    const KeyPress key = kit.ReadKey();
    if (key.extended) return 0;
    if (key.code == kEscKey) return static_cast<char>(kEscKey);
    if (key.code == kEnterKey) return default_key;
    const char upper = UpperCase(static_cast<char>(key.code));
    if (allowed.find(upper) != std::string_view::npos) return upper;
  }
}

std::string ReadShortField(Kit& kit, int length, std::string_view allowed) {
  const int column = kit.WhereX();
  const int row = kit.WhereY();
  kit.Write(std::string(static_cast<std::size_t>(length), '_'));
  std::string text;
  kit.GotoXY(column, row);
  // The last character ends the loop at once, so Backspace can't take it back once the field is
  // full.
  while (static_cast<int>(text.size()) < length) {
    const KeyPress key = kit.ReadKey();
    if (key.extended) continue;
    if (key.code == kEnterKey) break;
    if (key.code == kBackspaceKey) {
      if (text.empty()) continue;
      text.pop_back();
      kit.GotoXY(column + static_cast<int>(text.size()), row);
      kit.WriteChar('_');
      // WriteChar moved the cursor on, so it is put back onto the erased cell for the next
      // character.
      kit.GotoXY(column + static_cast<int>(text.size()), row);
      continue;
    }
    if (allowed.find(static_cast<char>(key.code)) == std::string_view::npos) continue;
    text.push_back(static_cast<char>(key.code));
    kit.WriteChar(key.code);
  }
  // Ended early by Enter, "12" in a field of 4 comes back as "12" and two blanks.
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

}  // namespace paxly::setup
