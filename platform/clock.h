#pragma once
// Time: the local date and time of day, a monotonic clock, sleeping, and the one blocking
// wait for input on the caller's line and the local keyboard. The real clock uses
// clock_gettime, poll and nanosleep, so a program run under faketime sees the faked time.

#include <chrono>
#include <cstdint>
#include <functional>

namespace paxly {

class Line;
class Console;

struct LocalDateTime {
  int year = 1900;   // four digits
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int weekday = 0;   // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  bool operator==(const LocalDateTime&) const = default;
  int SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// Milliseconds on the monotonic clock (arbitrary origin).
using MonoTime = std::chrono::milliseconds;

enum class WaitResult {
  kLineInput,    // a byte is buffered on the line
  kConsoleKey,   // a local key is waiting
  kTimeout,      // the deadline passed
  kInterrupted,  // a signal arrived, or the line's carrier went: the caller checks
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  virtual MonoTime Monotonic() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  // Sleeps like Sleep, but a SIGHUP or SIGTERM (see platform/signals.h) ends it at once;
  // false when one did. A pause can then sleep whole instead of waking every so often to
  // look at the flags. A clock that cannot be woken sleeps the whole duration.
  virtual bool SleepUnlessSignalled(std::chrono::milliseconds duration) {
    Sleep(duration);
    return true;
  }
  // Blocks until the line (may be null) has a byte, the console has a key, the deadline (on
  // the Monotonic scale) passes, or a signal or a lost carrier interrupts. Checks for input
  // before it blocks, so a waiting byte returns at once.
  virtual WaitResult WaitForInput(Line* line, Console& console, MonoTime deadline) = 0;
};

class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  MonoTime Monotonic() override;
  void Sleep(std::chrono::milliseconds duration) override;
  bool SleepUnlessSignalled(std::chrono::milliseconds duration) override;
  WaitResult WaitForInput(Line* line, Console& console, MonoTime deadline) override;
};

// A clock for tests: time moves only when told, or when something sleeps or waits. A wait
// with no input jumps to its deadline; a sleep adds its duration.
class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalDateTime start = {2026, 12, 22, 2, 10, 0, 0, 0});
  LocalDateTime Now() override;
  MonoTime Monotonic() override { return elapsed_; }
  void Sleep(std::chrono::milliseconds duration) override {
    slept_ += duration;
    Advance(duration);
  }
  WaitResult WaitForInput(Line* line, Console& console, MonoTime deadline) override;

  void Advance(std::chrono::milliseconds duration) { elapsed_ += duration; }
  void SetNow(LocalDateTime now);  // keeps the monotonic clock running forward
  std::chrono::milliseconds TotalSlept() const { return slept_; }
  // Called when a wait finds no input, before time jumps to the deadline; it may type keys
  // or advance the clock (to make input arrive part-way through a wait). Input found after
  // it returns ends the wait at the clock's time then.
  void OnIdle(std::function<void(FakeClock&, MonoTime deadline)> hook) { on_idle_ = std::move(hook); }

 private:
  LocalDateTime start_;
  MonoTime start_offset_{0};
  MonoTime elapsed_{0};
  std::chrono::milliseconds slept_{0};
  std::function<void(FakeClock&, MonoTime)> on_idle_;
};

}  // namespace paxly
