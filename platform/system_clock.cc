#include <poll.h>
#include <time.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/signals.h"

namespace paxly {

LocalDateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t seconds = ts.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.weekday = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

MonoTime SystemClock::Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return MonoTime{static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000};
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  timespec request{static_cast<time_t>(duration.count() / 1000),
                   static_cast<long>(duration.count() % 1000) * 1000000};
  timespec remaining{};
  // A signal cuts the sleep short; carry on with what is left so a pause keeps its length.
  while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

bool SystemClock::SleepUnlessSignalled(std::chrono::milliseconds duration) {
  const int wake = SignalWakeDescriptor();
  if (wake < 0) {
    Sleep(duration);
    return true;
  }
  const MonoTime end = Monotonic() + duration;
  for (;;) {
    const long long left = (end - Monotonic()).count();
    if (left <= 0) return true;
    // The self-pipe, not the flags: a signal that came just before the poll() has left its
    // byte there and ends the sleep at once.
    pollfd fd{wake, POLLIN, 0};
    const int rc = ::poll(&fd, 1, static_cast<int>(left));
    if (rc > 0) {
      DrainSignalWake();
      return false;
    }
    if (rc < 0 && errno == EINTR) return false;
  }
}

WaitResult SystemClock::WaitForInput(Line* line, Console& console, MonoTime deadline) {
  for (;;) {
    if (console.KeyWaiting()) return WaitResult::kConsoleKey;
    if (line != nullptr) {
      // The carrier test pumps the descriptor into the ring, so it must come before the
      // ring is looked at: the other way round, a byte arriving between the two would sit
      // in the ring while poll() sleeps on a descriptor that is no longer readable.
      const bool carrier = line->CarrierPresent();
      if (line->Unread() > 0) return WaitResult::kLineInput;
      if (!carrier) return WaitResult::kInterrupted;
    }
    MonoTime now = Monotonic();
    if (now >= deadline) return WaitResult::kTimeout;
    long long timeout = (deadline - now).count();
    if (int pending = console.PendingKeyTimeoutMs(); pending > 0 && pending < timeout) {
      timeout = pending;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (line != nullptr && line->Descriptor() >= 0) fds[count++] = {line->Descriptor(), POLLIN, 0};
    if (console.Descriptor() >= 0) fds[count++] = {console.Descriptor(), POLLIN, 0};
    const int wake = SignalWakeDescriptor();
    if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
    int rc = ::poll(fds, count, static_cast<int>(timeout));
    if (rc < 0 && errno == EINTR) return WaitResult::kInterrupted;
    if (rc > 0 && wake >= 0 && (fds[count - 1].revents & POLLIN) != 0) {
      DrainSignalWake();
      return WaitResult::kInterrupted;
    }
  }
}

}  // namespace paxly
