/*
 * Both sides share one job slot under one mutex: Hand() fills it when it is empty, Loop() empties
 * it after the job, and Finish() and the destructor wait for that.
 */
#include "setup/paxcat/write_behind.h"

#include <utility>

namespace paxly::setup {

WriteBehind::WriteBehind() : thread_([this] { Loop(); }) {}

WriteBehind::~WriteBehind() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::Hand(Job job) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
    if (failure_) std::rethrow_exception(failure_);
    job_ = std::move(job);
  }
  changed_.notify_all();
}

void WriteBehind::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !job_; });
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return job_ || stopping_; });
    if (!job_) return;
    if (!failure_) {
      // The lock is released for the job, but job_ stays set, which keeps Hand() waiting.
      lock.unlock();
      // Only this thread touches job_ while it is set.
      std::exception_ptr failure;
      try {
        job_();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
    }
    // Cleared after failure_ is set, so whoever finds the slot empty sees the failure too.
    job_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace paxly::setup
