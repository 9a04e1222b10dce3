#pragma once
// A Line for tests: bytes the test "types" as the caller, everything the door sent, the
// carrier and DTR under the test's control. Kept simple: no XON/XOFF, the ring limit holds.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/line.h"

namespace paxly {

class FakeLine : public Line {
 public:
  // With a clock, WaitForByte without input advances it by the timeout.
  explicit FakeLine(FakeClock* clock = nullptr) : clock_(clock) {}

  // The caller sends these bytes (dropped beyond the ring's room, like the real line).
  void Type(std::string_view bytes);
  // Everything sent so far, and clearing it.
  const std::string& Sent() const { return sent_; }
  std::string TakeSent();
  void DropCarrier() { carrier_ = false; }
  void SetCarrier(bool on) { carrier_ = on; }
  // Every SetDtr call in order (true = raised).
  const std::vector<bool>& DtrHistory() const { return dtr_; }
  // Number of Send calls (each is one write on a real line).
  int SendCalls() const { return send_calls_; }
  // When set, lowering DTR drops the carrier (a modem that hangs up).
  void SetDtrDropsCarrier(bool on) { dtr_drops_carrier_ = on; }
  long Speed() const { return speed_; }

  void Send(std::string_view bytes) override;
  void Pump() override {}
  std::size_t BufferedCount() override { return input_.size(); }
  std::uint8_t ReadByte() override;
  int WaitForByte(std::chrono::milliseconds timeout) override;
  bool CarrierPresent() override { return carrier_; }
  void SetDtr(bool on) override;
  void SetLine(long speed, int, int, int) override {
    if (speed != 0) speed_ = speed;
  }
  int Descriptor() const override { return -1; }

 private:
  FakeClock* clock_;
  std::deque<std::uint8_t> input_;
  std::string sent_;
  std::vector<bool> dtr_;
  bool carrier_ = true;
  bool dtr_drops_carrier_ = true;
  int send_calls_ = 0;
  long speed_ = 0;
};

}  // namespace paxly
