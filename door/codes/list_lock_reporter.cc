/*
 * Blanks the sysop's retry counter with backdrop shading, whatever number it had reached.
 */
#include "door/codes/list_lock_reporter.h"

namespace paxly {

void ListLockReporter::OnLockRetryEnd(int) {
  io_.LocalTextAt(kCodesLockColumn, kCodesLockRow, std::string(kListLockWipeWidth, '\xB1'),
                  kListLockWipeAttribute);
  io_.Flush();
}

}  // namespace paxly
