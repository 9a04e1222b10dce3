#pragma once
// The "run-time input/output error": an unexpected failure on a file (creating, seeking,
// reading, writing, closing, renaming, deleting). It names the file and the reason so that
// the program's top level can report both and end with a non-zero status where it may.

#include <stdexcept>
#include <string>

namespace paxly {

class FileIoError : public std::runtime_error {
 public:
  FileIoError(std::string file, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

}  // namespace paxly
