/*
 * Stores arriving bytes in a circular buffer that Pop empties oldest first, with one slot kept
 * unused so that equal positions mean only empty.
 */
#include "platform/receive_ring.h"

namespace paxly {

void ReceiveRing::Accept(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (b == kXoff || b == kXon) {
      paused_ = b == kXoff;
      continue;
    }
    // Comes before the full check, so even a discarded byte resumes output.
    paused_ = false;
    if (Full()) {
      ++discarded_;
      continue;
    }
    bytes_[write_] = b;
    write_ = (write_ + 1) % kReceiveRingSize;
  }
}

std::uint8_t ReceiveRing::Pop() {
  if (read_ == write_) return 255;
  std::uint8_t b = bytes_[read_];
  read_ = (read_ + 1) % kReceiveRingSize;
  return b;
}

}  // namespace paxly
