#pragma once
// One key as the setup program's readers see it: an ordinary character, or an extended key
// (the PC form's zero followed by a scan code, see platform/pc_keys.h) with its scan code.

#include <cstdint>

#include "platform/pc_keys.h"

namespace paxly::setup {

struct KeyPress {
  std::uint8_t code = 0;   // the character, or the scan code when `extended`
  bool extended = false;
  bool operator==(const KeyPress&) const = default;
};

inline constexpr std::uint8_t kBackspaceKey = 8;
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kEscKey = 27;
inline constexpr std::uint8_t kDeleteChar = 127;  // what most terminals send for Backspace

constexpr std::uint8_t Ctrl(char letter) { return static_cast<std::uint8_t>(letter & 0x1f); }
constexpr KeyPress Plain(std::uint8_t code) { return {code, false}; }
constexpr KeyPress Extended(std::uint8_t scan) { return {scan, true}; }

// Ctrl+Left and Ctrl+Right in the PC form (terminals send them as modified arrows).
inline constexpr std::uint8_t kCtrlLeftScan = scan::kCtrlLeft;
inline constexpr std::uint8_t kCtrlRightScan = scan::kCtrlRight;

}  // namespace paxly::setup
