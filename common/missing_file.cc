#include "common/missing_file.h"

#include <cerrno>
#include <system_error>

#include "common/file_io_error.h"

namespace paxly {
namespace {

// The system's texts for an open that waiting cannot mend (SharedFile's kPermissionDenied).
bool NamesPermissionDenied(const std::string& reason) {
  for (int error : {EACCES, EPERM, EROFS}) {
    if (reason.find(std::generic_category().message(error)) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void EndWithFatalFileError(FileProblemReporter& reporter, const std::string& name,
                           const std::string& reason) {
  if (NamesPermissionDenied(reason)) {
    reporter.FatalPermissionDenied(name);
  } else {
    reporter.FatalFileError(name);
  }
  throw FileIoError(name, reason);
}

}  // namespace paxly
