#include "platform/pc_keys.h"

#include <cctype>
#include <string_view>

namespace paxly {
namespace {

constexpr std::uint8_t kEsc = 27;

// Scan code for the number of a VT220-style "ESC [ n ~" key.
std::uint8_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return FunctionKeyScan(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKeyScan(n - 11);
    default: return 0;
  }
}

// Scan code for a final letter after ESC [ or ESC O (arrows, Home, End, and F1-F4 as
// xterm sends them), 0 when it means nothing to us.
std::uint8_t LetterKey(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return FunctionKeyScan(1);
    case 'Q': return FunctionKeyScan(2);
    case 'R': return FunctionKeyScan(3);
    case 'S': return FunctionKeyScan(4);
    default: return 0;
  }
}

}  // namespace

std::uint8_t AltScanCode(char letter) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kFirst[] = {16, 30, 44};
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int r = 0; r < 3; ++r) {
    auto at = kRows[r].find(upper);
    if (upper != 0 && at != std::string_view::npos) {
      return static_cast<std::uint8_t>(kFirst[r] + at);
    }
  }
  return 0;
}

void KeyDecoder::Feed(std::uint8_t byte) {
  if (held_.empty()) {
    if (byte == kEsc) {
      held_.push_back(static_cast<char>(byte));
    } else {
      Emit(byte);
    }
    return;
  }
  held_.push_back(static_cast<char>(byte));
  TryComplete();
}

void KeyDecoder::Flush() {
  if (held_ == "\x1b") Emit(kEsc);
  held_.clear();
}

int KeyDecoder::Next() {
  if (out_.empty()) return -1;
  int b = out_.front();
  out_.pop_front();
  return b;
}

void KeyDecoder::EmitScan(std::uint8_t scan_code) {
  Emit(0);
  Emit(scan_code);
}

void KeyDecoder::TryComplete() {
  const char second = held_[1];
  if (held_.size() == 2) {
    if (second == '[' || second == 'O') return;  // more to come
    held_.clear();
    if (second == '\x1b') {  // ESC ESC: the first was the ESC key, the second may start more
      Emit(kEsc);
      held_.push_back(second);
    } else if (std::uint8_t alt = AltScanCode(second); alt != 0) {
      EmitScan(alt);
    } else {
      Emit(kEsc);  // ESC then an ordinary key: pass both on
      Feed(static_cast<std::uint8_t>(second));
    }
    return;
  }
  const char last = held_.back();
  if (second == 'O') {
    // rxvt sends Ctrl+arrows as ESC O c and ESC O d.
    if (last == 'c' || last == 'd') EmitScan(last == 'c' ? scan::kCtrlRight : scan::kCtrlLeft);
    if (std::uint8_t key = LetterKey(last); key != 0) EmitScan(key);
    held_.clear();
    return;
  }
  // ESC [ [ A..E: the Linux console's F1-F5.
  if (held_.size() >= 3 && held_[2] == '[') {
    if (held_.size() == 3) return;
    if (last >= 'A' && last <= 'E') EmitScan(FunctionKeyScan(last - 'A' + 1));
    held_.clear();
    return;
  }
  if (last >= 0x30 && last <= 0x3F) {  // parameter bytes
    if (held_.size() > kMaxSequence) held_.clear();
    return;
  }
  int number = 0;
  for (std::size_t i = 2; i < held_.size() && std::isdigit(static_cast<unsigned char>(held_[i]));
       ++i) {
    number = number * 10 + (held_[i] - '0');
  }
  std::uint8_t key = last == '~' ? TildeKey(number) : LetterKey(last);
  // xterm's modifier parameter (ESC [ 1 ; 5 D; ESC [ 5 D in older ones): Ctrl on Left and
  // Right gives the PC's own Ctrl+arrow keys, which editors use to move by words.
  const auto semicolon = held_.find(';');
  int modifier = 0;
  if (semicolon != std::string::npos) {
    for (std::size_t i = semicolon + 1;
         i < held_.size() && std::isdigit(static_cast<unsigned char>(held_[i])); ++i) {
      modifier = modifier * 10 + (held_[i] - '0');
    }
  } else if (last != '~') {
    modifier = number;
  }
  const bool ctrl = modifier >= 2 && ((modifier - 1) & 4) != 0;
  if (ctrl && key == scan::kLeft) key = scan::kCtrlLeft;
  if (ctrl && key == scan::kRight) key = scan::kCtrlRight;
  if (key != 0) EmitScan(key);
  held_.clear();
}

}  // namespace paxly
