/*
 * Keys leave the queue in the order they were pushed, and each new frame replaces the last one
 * while a counter goes up.
 */
#include "platform/fake_console.h"

namespace paxly {

void FakeConsole::PressKeys(std::string_view bytes) {
  for (char c : bytes) keys_.push_back(static_cast<std::uint8_t>(c));
}

void FakeConsole::PressExtended(std::uint8_t scan_code) {
  keys_.push_back(0);
  keys_.push_back(scan_code);
}

void FakeConsole::Present(const LocalScreen& screen) {
  presented_ = screen;
  ++presents_;
}

int FakeConsole::ReadKey() {
  // No queued byte can be mistaken for -1, since they are 0 to 255.
  if (keys_.empty()) return -1;
  int b = keys_.front();
  keys_.pop_front();
  return b;
}

void FakeConsole::Suspend(const LocalScreen& last_frame) {
  // Goes through Present, so a suspend also adds one to PresentCount().
  Present(last_frame);
  suspended_ = true;
  ++suspends_;
}

}  // namespace paxly
