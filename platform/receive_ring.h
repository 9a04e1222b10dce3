#pragma once
// The receive side of the line: the 1024-byte ring and the software flow control that sits
// in front of it. Pure, so the overflow and XON/XOFF rules are tested without a stream.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/line.h"

namespace paxly {

class ReceiveRing {
 public:
  // Takes bytes as they come off the stream: XOFF pauses output, XON or any other byte
  // resumes it; XON and XOFF are not stored; a byte that finds the ring full is discarded.
  void Accept(std::string_view bytes);
  std::size_t Count() const { return (write_ + kReceiveRingSize - read_) % kReceiveRingSize; }
  bool Full() const { return Count() == kReceiveRingSize - 1; }
  // The oldest byte, or 255 when empty.
  std::uint8_t Pop();
  bool Paused() const { return paused_; }
  std::size_t Discarded() const { return discarded_; }

 private:
  std::array<std::uint8_t, kReceiveRingSize> bytes_{};
  std::size_t read_ = 0;
  std::size_t write_ = 0;
  bool paused_ = false;
  std::size_t discarded_ = 0;
};

}  // namespace paxly
