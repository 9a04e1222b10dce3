#pragma once
// The wait for CODES.DAT at start-up, held by another node: "LOCK RETRY " and the attempt
// number at column 1, row 2 of the sysop's console only (not at the shared files' row 19),
// wiped when the wait is over.

#include <string>

#include "common/shared_file.h"
#include "door/link/caller_io.h"
#include "door/screen/door_services.h"

namespace paxly {

inline constexpr int kCodesLockColumn = 1;
inline constexpr int kCodesLockRow = 2;

class CodesLockReporter : public FileProblemReporter {
 public:
  CodesLockReporter(DoorIo& io, DoorServices& services) : io_(io), services_(services) {}
  void OnLockRetry(int attempt) override;
  // Called only after at least one failed attempt, so the file was had on a later try (or
  // not at all): the counter must not stay on the sysop's screen.
  void OnLockRetryEnd(int attempts_shown) override;
  void FatalFileError(const std::string& file) override { services_.FatalFileError(file); }

 private:
  DoorIo& io_;
  DoorServices& services_;
};

}  // namespace paxly
