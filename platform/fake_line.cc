/*
 * Input typed by the test waits in one queue and output gathers in one string, while a carrier
 * flag decides whether sends are kept and waits can succeed.
 */
#include "platform/fake_line.h"

namespace paxly {

void FakeLine::Type(std::string_view bytes) {
  for (char c : bytes) {
    // At 1023 unread bytes the rest are dropped; reading one makes room for one.
    if (input_.size() < kReceiveRingSize - 1) input_.push_back(static_cast<std::uint8_t>(c));
  }
}

std::string FakeLine::TakeSent() {
  std::string out;
  out.swap(sent_);
  return out;
}

void FakeLine::Send(std::string_view bytes) {
  ++send_calls_;
  if (carrier_) sent_.append(bytes);
}

std::uint8_t FakeLine::ReadByte() {
  if (input_.empty()) return 255;
  std::uint8_t b = input_.front();
  input_.pop_front();
  return b;
}

int FakeLine::WaitForByte(std::chrono::milliseconds timeout) {
  // Checked before the queue: without carrier, typed bytes stay unread here, though ReadByte still
  // returns them.
  if (!carrier_) return -1;
  if (input_.empty()) {
    if (clock_ != nullptr) clock_->Advance(timeout);
    return -1;
  }
  return ReadByte();
}

void FakeLine::SetDtr(bool on) {
  dtr_.push_back(on);
  if (!on && dtr_drops_carrier_) carrier_ = false;
}

}  // namespace paxly
