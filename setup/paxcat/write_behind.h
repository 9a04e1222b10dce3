#pragma once
// Work that writes, done on a thread of its own while the caller goes on: an import encodes
// and writes one run of records while it reads and checks the next, so its writing costs
// little more than its reading. Jobs run one at a time, in the order handed over; handing one
// over waits while the one before still runs, so the caller can fill again whatever that one
// used once Hand() returns, and at most two runs exist at a time.
//
// A job that throws (no space) stops the work: later jobs are dropped, and the failure is
// thrown by the next Hand() or by Finish().

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace paxly::setup {

class WriteBehind {
 public:
  using Job = std::function<void()>;

  WriteBehind();
  ~WriteBehind();  // waits for the job that runs, then stops the thread
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  void Hand(Job job);
  // Waits until every job handed over has run; throws what one threw.
  void Finish();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  Job job_;            // the job to run or running; empty when there is none
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace paxly::setup
