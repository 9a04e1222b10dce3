// The local ANSI interpreter that mirrors the caller's screen on the sysop's console: display
// files and item texts are the sysop's, but a damaged file can hold any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/link/local_interpreter.h"
#include "fuzz/fuzz_check.h"
#include "platform/local_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paxly;
  LocalScreen screen;
  LocalInterpreter interpreter(screen);
  // Fed in two pieces, as the output arrives in several writes.
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  interpreter.Feed(bytes.substr(0, split));
  interpreter.Feed(bytes.substr(split));
  // The cursor never leaves the window, whatever the sequences asked for.
  PAXLY_FUZZ_CHECK(screen.CursorColumn() >= 1 && screen.CursorColumn() <= kScreenColumns);
  PAXLY_FUZZ_CHECK(screen.CursorRow() >= 1 && screen.CursorRow() <= screen.WindowHeight());
  PAXLY_FUZZ_CHECK(screen.WindowFirst() >= 1 && screen.WindowLast() <= kScreenRows);
  return 0;
}
