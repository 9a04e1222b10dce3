#pragma once
// The PC keyboard's extended keys as scan codes (sent after a 0 byte), and the decoder that
// turns a terminal's key sequences into that form.

#include <cstdint>
#include <deque>
#include <string>

namespace paxly {

namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
}  // namespace scan

// Scan code of Alt+letter (A-Z, either case), 0 for anything else.
std::uint8_t AltScanCode(char letter);
inline constexpr std::uint8_t FunctionKeyScan(int n) { return static_cast<std::uint8_t>(58 + n); }

// Turns bytes read from a terminal (xterm, VT220 and Linux console sequences) into PC-form
// key bytes. ESC followed by a letter is Alt+letter. A sequence it does not know is dropped
// whole. An ESC that is not followed by anything within the caller's timeout is the ESC key:
// call Flush() then.
class KeyDecoder {
 public:
  void Feed(std::uint8_t byte);
  // Ends a held sequence after the timeout: a lone ESC becomes key 27, other partial
  // sequences are dropped.
  void Flush();
  bool Pending() const { return !held_.empty(); }
  bool HasKey() const { return !out_.empty(); }
  int Next();  // -1 when empty

 private:
  // Longest sequence any terminal sends for a key we know; longer ones are garbage.
  static constexpr std::size_t kMaxSequence = 16;
  void Emit(std::uint8_t b) { out_.push_back(b); }
  void EmitScan(std::uint8_t scan_code);
  void TryComplete();
  std::string held_;
  std::deque<std::uint8_t> out_;
};

}  // namespace paxly
