// screen_snapshot FILE
//
// Replays what a caller received (the door's ANSI bytes in code page 437) through the door's
// own local interpreter and prints, as UTF-8 text, every screen the caller saw just before
// it was cleared, and the last one. The demo uses it to show a scripted visit readably when
// there is no terminal to show it on.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/command_line.h"
#include "door/link/local_interpreter.h"
#include "platform/cp437.h"
#include "platform/local_screen.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 23;  // the caller sees the door window only

bool Blank(const paxly::LocalScreen& screen) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (screen.At(column, row).glyph != ' ') return false;
  return true;
}

// Prints the screen unless it is blank; returns whether it printed.
bool Print(const paxly::LocalScreen& screen, int number) {
  if (Blank(screen)) return false;
  std::string text = "----- screen " + std::to_string(number) + " " +
                     std::string(62, '-') + "\n";
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (int column = 1; column <= kColumns; ++column) {
      std::uint8_t ch = screen.At(column, row).glyph;
      paxly::AppendUtf8(line, ch < 32 ? U' ' : paxly::Cp437ToUnicode(ch));
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  std::cout << text;
  return true;
}

}  // namespace

constexpr char kUsage[] =
    "usage: screen_snapshot FILE\n"
    "       screen_snapshot --help | --version\n"
    "\n"
    "Prints, as UTF-8 text, every screen a caller saw in FILE, which holds the\n"
    "door's bytes as it sent them.\n";

int main(int argc, char** argv) {
  if (auto status = paxly::AnswerStandardOptions(argc, argv, {"screen_snapshot", kUsage},
                                                 std::cout, std::cerr)) {
    return *status;
  }
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "screen_snapshot: cannot open " << argv[1] << "\n";
    return 1;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  paxly::LocalScreen screen;
  screen.SetWindow(1, kRows);
  paxly::LocalInterpreter interpreter(screen);
  int shown = 0;
  // A screen is complete when the door clears it: ESC [ 2 J or a form feed.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool clear = bytes[i] == '\f' || bytes.compare(i, 4, "\x1b[2J") == 0;
    if (clear && Print(screen, shown + 1)) ++shown;
    interpreter.Feed(static_cast<std::uint8_t>(bytes[i]));
  }
  Print(screen, shown + 1);
  return 0;
}
