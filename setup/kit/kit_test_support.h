#pragma once
// A kit on a fake console and clock for tests: keys are queued up front, and a run that
// wants a key after the last one ends with SetupExit, as a keyboard that went away would.

#include <string_view>

#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/pc_keys.h"
#include "setup/kit/kit.h"

namespace paxly::setup {

struct FakeKit {
  FakeConsole console;
  FakeClock clock;
  Kit kit{console, clock};

  void Type(std::string_view keys) { console.PressKeys(keys); }
  void Press(std::uint8_t scan) { console.PressExtended(scan); }
  // The screen as the console last showed it.
  const LocalScreen& Shown() const { return console.Presented(); }
  // Whether the cells (not the cursor) of two screens are the same.
  static bool SameCells(const LocalScreen& a, const LocalScreen& b) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (!(a.At(column, row) == b.At(column, row))) return false;
      }
    }
    return true;
  }
  // The text of `length` cells at an absolute position of the kit's model.
  std::string TextAt(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) {
      out.push_back(static_cast<char>(kit.Screen().At(column + i, row).glyph));
    }
    return out;
  }
};

}  // namespace paxly::setup
