/*
 * Builds what() as "file: reason" before moving both strings into the members.
 */
#include "common/file_io_error.h"

#include <utility>

namespace paxly {

FileIoError::FileIoError(std::string file, std::string reason)
    : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}

}  // namespace paxly
