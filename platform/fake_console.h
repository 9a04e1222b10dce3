/*
 * Holds the console's state in plain fields: the test queues keys and reads the records, while the
 * code under test reaches the same fields through the Console overrides. KeyWaiting looks at the
 * queue alone, so keys must be pressed before the code under test looks for them.
 */
#pragma once
// A Console for tests: keys queued by the test, the last presented screen, bells and local
// messages recorded.

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/pc_keys.h"

namespace paxly {

class FakeConsole : public Console {
 public:
  explicit FakeConsole(bool headless = false) : headless_(headless) {}

  void PressKey(std::uint8_t byte) { keys_.push_back(byte); }
  void PressKeys(std::string_view bytes);
  void PressExtended(std::uint8_t scan_code);  // 0 then the scan code

  // A reference to the stored frame, not a snapshot: copy it to compare it with a later one.
  const LocalScreen& Presented() const { return presented_; }
  int PresentCount() const { return presents_; }
  int Bells() const { return bells_; }
  const std::vector<std::string>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  bool Suspended() const { return suspended_; }
  int SuspendCount() const { return suspends_; }

  void Present(const LocalScreen& screen) override;
  bool KeyWaiting() override { return !keys_.empty(); }
  int ReadKey() override;
  void Bell() override { ++bells_; }
  // Makes its own string, so the caller's buffer need not outlive the call. Recorded even when
  // headless_ is set.
  void LocalMessage(std::string_view text) override { messages_.emplace_back(text); }
  void Suspend(const LocalScreen& last_frame) override;
  // Clears only the flag; suspends_ stays, so a test can still see a suspension that has ended.
  void Resume() override { suspended_ = false; }
  int Descriptor() const override { return -1; }
  bool Headless() const override { return headless_; }
  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }
  CursorShape Cursor() const { return cursor_shape_; }

 private:
  bool headless_;
  std::deque<std::uint8_t> keys_;
  LocalScreen presented_;
  int presents_ = 0;
  int bells_ = 0;
  std::vector<std::string> messages_;
  bool suspended_ = false;
  int suspends_ = 0;
  CursorShape cursor_shape_ = CursorShape::kNormal;
};

}  // namespace paxly
