#include "platform/transfer_leftovers.h"

#include <algorithm>

namespace paxly {
namespace {

constexpr unsigned char kZpad = '*';
constexpr unsigned char kZdle = 0x18;  // also CAN, which starts the cancel sequence

}  // namespace

void TransferLeftovers::Arm(long long now_ms) {
  until_ms_ = now_ms + kLeftoverWindowMs;
  in_frame_ = false;
}

std::string TransferLeftovers::Filter(std::string_view wire, long long now_ms) {
  if (!Armed(now_ms)) {
    in_frame_ = false;
    return std::string(wire);
  }
  if (in_frame_ && now_ms - last_frame_ms_ > kFrameGapMs) in_frame_ = false;
  std::string keys;
  for (std::size_t i = 0; i < wire.size(); ++i) {
    const auto b = static_cast<unsigned char>(wire[i]);
    if (in_frame_) {
      ++frame_bytes_;
      // A hex header ends in CR LF, the LF often with its top bit set.
      if (b == '\n' || b == 0x8A || frame_bytes_ >= kMaxFrameBytes) in_frame_ = false;
      last_frame_ms_ = now_ms;
      continue;
    }
    if (b == kZpad || b == kZdle) {
      in_frame_ = true;
      frame_bytes_ = 1;
      last_frame_ms_ = now_ms;
      until_ms_ = std::max(until_ms_, now_ms + kLeftoverWindowMs);
      continue;
    }
    if (b == 'O' && i + 1 < wire.size() && wire[i + 1] == 'O') {
      ++i;
      continue;
    }
    keys.push_back(static_cast<char>(b));
  }
  return keys;
}

}  // namespace paxly
