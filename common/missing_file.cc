/*
 * Throws after reporting, which keeps the noreturn promise even when the reporter comes back.
 */
#include "common/missing_file.h"

#include "common/file_io_error.h"

namespace paxly {

void EndWithFatalFileError(FileProblemReporter& reporter, const std::string& name,
                           const std::string& reason) {
  reporter.FatalFileError(name);
  throw FileIoError(name, reason);
}

}  // namespace paxly
