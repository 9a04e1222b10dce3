#pragma once
// The wait for a number list another node is rewriting: "LOCK RETRY " and the attempt
// number at column 1, row 2 of the sysop's console only, as for CODES.DAT, but wiped with
// the backdrop's shade (19 cells of 0xB1, cyan on black), which is what lies under it
// while the caller's code box is up.

#include <cstdint>
#include <string>

#include "door/store/codes_lock_reporter.h"

namespace paxly {

inline constexpr int kListLockWipeWidth = 19;
inline constexpr std::uint8_t kListLockWipeAttribute = 0x03;

class ListLockReporter : public FileProblemReporter {
 public:
  ListLockReporter(DoorIo& io, DoorServices& services) : io_(io), counter_(io, services) {}
  void OnLockRetry(int attempt) override { counter_.OnLockRetry(attempt); }
  void OnLockRetryEnd(int attempts_shown) override;
  void FatalFileError(const std::string& file) override { counter_.FatalFileError(file); }

 private:
  DoorIo& io_;
  CodesLockReporter counter_;  // shows the count where CODES.DAT's wait shows it
};

}  // namespace paxly
