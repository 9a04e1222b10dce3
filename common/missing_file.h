#pragma once
// What a loader does when a file it needs is missing or cannot be opened.
//
// The door and the setup program load the same records but meet a missing file differently:
// the door cannot run without its catalogue and ends with the framed error, the setup program
// creates the file with its defaults. The loaders take the choice as a parameter.

#include <string>

#include "common/shared_file.h"

namespace paxly {

enum class WhenMissing {
  kFatal,   // the framed error naming the file, then the program ends
  kCreate,  // create the file with the record's defaults and go on
};

// Shows the framed error through `reporter` (FatalPermissionDenied when `reason` is the
// system's text for a permission or read-only failure). The reporter ends the program; should it return,
// the failure is still not ignored: FileIoError names the file and `reason`.
[[noreturn]] void EndWithFatalFileError(FileProblemReporter& reporter, const std::string& name,
                                        const std::string& reason);

}  // namespace paxly
