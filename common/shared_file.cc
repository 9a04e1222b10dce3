/*
 * Waits for a file that another node holds by calling an open function again and again until it
 * succeeds, ends for good or uses up the policy's attempts. Time comes from the WaitClock and
 * progress goes to the reporter, so the loop itself neither draws nor reads a real clock. File
 * time stamps are also read and set here, with failures turned into FileIoError.
 */
#include "common/shared_file.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace paxly {

std::chrono::steady_clock::time_point SystemWaitClock::Now() {
  return std::chrono::steady_clock::now();
}

void SystemWaitClock::SleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void SilentFileProblemReporter::FatalFileError(const std::string& file) {
  throw FileIoError(file, "cannot open");
}

std::filesystem::file_time_type SharedFile::ModifiedTime() const {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path_, error);
  if (error) throw FileIoError(path_.string(), "time stamp: " + error.message());
  return time;
}

void SharedFile::SetModifiedTime(std::filesystem::file_time_type time) {
  std::error_code error;
  std::filesystem::last_write_time(path_, time, error);
  if (error) throw FileIoError(path_.string(), "set time stamp: " + error.message());
}

RetryResult RetryWhileBusy(const std::function<OpenResult()>& try_open,
                           const LockRetryPolicy& policy, FileProblemReporter& reporter,
                           WaitClock& clock) {
  RetryResult result;
  int counted = 0;  // attempts counted and shown so far
  std::chrono::steady_clock::time_point first_failure;
  for (;;) {
    result.last = try_open();
    if (result.last.status == OpenStatus::kNotRegularFile ||
        result.last.status == OpenStatus::kPermissionDenied) {
      result.outcome = RetryOutcome::kGaveUp;
      break;
    }
    if (result.last.status == OpenStatus::kOpened || result.last.status == OpenStatus::kNotFound) {
      result.outcome = result.last.status == OpenStatus::kOpened ? RetryOutcome::kOpened
                                                                 : RetryOutcome::kNotFound;
      break;
    }
    const auto now = clock.Now();
    // Set once: from the first failure on, counted is at least 1 or the loop has ended.
    if (counted == 0) first_failure = now;
    // Attempt n (counting from 0) covers the n-th two seconds after the first failure.
    const auto due = static_cast<int>((now - first_failure) / kLockRetryInterval) + 1;
    // With 50 attempts this is reached 100 seconds after the first failure, when due becomes 51.
    if (due > policy.max_attempts) {
      result.outcome = RetryOutcome::kGaveUp;
      break;
    }
    while (counted < due) reporter.OnLockRetry(policy.first_attempt_number + counted++);
    // Here 50 attempts end at about 98 seconds, when the last one is counted.
    if (!policy.wait_after_last_attempt && counted >= policy.max_attempts) {
      result.outcome = RetryOutcome::kGaveUp;
      break;
    }
    // Counted equals due here, so next_count lies after now. Rounding up keeps the sleep at 1 ms
    // or more, where rounding down could give zero and spin.
    const auto next_count = first_failure + counted * kLockRetryInterval;
    const auto until_next = std::chrono::ceil<std::chrono::milliseconds>(next_count - now);
    const auto poll = now - first_failure < kLockFastPollPeriod ? kLockFastPollInterval
                                                                : kLockPollInterval;
    clock.SleepFor(std::min(poll, until_next));
  }
  // Skipped when no attempt was shown, as when the first open succeeds.
  if (counted > 0) reporter.OnLockRetryEnd(counted);
  return result;
}

RetryResult OpenWithRetry(const std::filesystem::path& path, const OpenOptions& options,
                          const LockRetryPolicy& policy, FileProblemReporter& reporter,
                          WaitClock& clock) {
  // Each try opens the name afresh, so a file renamed into place meanwhile is found.
  return RetryWhileBusy([&] { return SharedFile::Open(path, options); }, policy, reporter,
                        clock);
}

}  // namespace paxly
