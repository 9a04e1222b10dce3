#pragma once
// The local console's ANSI interpreter: every byte the door sends to the caller is also fed
// through here, so that the sysop's LocalScreen shows what the caller's ANSI terminal shows.
//
// It understands exactly the door's own repertoire and nothing more; it is not a general
// terminal emulator:
//   NUL ignored; BS and DEL destructive (nothing in column 1); TAB to the next stop of
//   1, 9, ..., 73 (at least one blank); FF clears the window and homes the cursor; CR, LF,
//   BEL as on a console; every other byte is a glyph.
//   ESC ESC writes the ESC glyph and stays in the sequence; ESC and anything but "[" writes
//   the ESC glyph and that byte.
//   ESC [ A B C D (one step), H F (home), K (clear to the end of the row), s u (save and
//   restore the cursor) without parameters; ESC [ with digits and ";" then A B C D (move by
//   n; 0 does not move), H F (row;column, a row alone is column 1, "row;" does not move),
//   J (2 only), m (0 1 5 30-37 40-47). ESC [ m without a parameter, ESC [ 0 K and every
//   other final byte do nothing. A move that would leave the window is ignored whole.
//
// Coordinates are those of the screen's window (the door window is rows 1-23).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/local_screen.h"

namespace paxly {

// A sequence longer than this is a caller's garbage or a broken file: further parameter
// bytes are dropped (the final byte still ends the sequence), so memory stays bounded.
inline constexpr std::size_t kMaxEscapeBuffer = 255;
// Parameter values beyond this are all "far off screen"; capping keeps the arithmetic safe.
inline constexpr int kMaxEscapeParameter = 9999;

class LocalInterpreter {
 public:
  explicit LocalInterpreter(LocalScreen& screen) : screen_(screen) {}

  void Feed(std::string_view bytes);
  void Feed(std::uint8_t byte);

  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  // BEL bytes met since the last call; the owner sounds the console bell for them.
  int TakeBells();
  bool InSequence() const { return !escape_.empty(); }
  const std::string& EscapeBuffer() const { return escape_; }

 private:
  void Plain(std::uint8_t byte);
  void Write(std::uint8_t byte);  // step 6: CR, LF, BEL or a glyph
  void AfterEsc(std::uint8_t byte);
  void NoParameters(std::uint8_t byte);
  void WithParameters(std::uint8_t byte);
  void Final(std::uint8_t final_byte);
  void MoveBy(int columns, int rows);
  void Sgr(int n);

  LocalScreen& screen_;
  std::uint8_t attribute_ = kDefaultAttribute;
  std::string escape_;
  int saved_column_ = 1;
  int saved_row_ = 1;
  int bells_ = 0;
};

}  // namespace paxly
