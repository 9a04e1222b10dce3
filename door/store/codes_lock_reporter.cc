/*
 * Puts the lock counter on the local console and later blanks kLockRetryWidth cells over it,
 * flushing after both writes.
 */
#include "door/store/codes_lock_reporter.h"

namespace paxly {

void CodesLockReporter::OnLockRetry(int attempt) {
  io_.LocalTextAt(kCodesLockColumn, kCodesLockRow, "LOCK RETRY " + std::to_string(attempt),
                  kLockRetryAttribute);
  io_.Flush();
}

void CodesLockReporter::OnLockRetryEnd(int) {
  io_.LocalTextAt(kCodesLockColumn, kCodesLockRow, std::string(kLockRetryWidth, ' '), 0x07);
  io_.Flush();
}

}  // namespace paxly
