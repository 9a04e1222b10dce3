#include "platform/message_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace paxly {
namespace {

// O_NONBLOCK: a FIFO planted under the name cannot hold the door in open().
constexpr int kAppendFlags =
    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

int OpenForAppend(const std::filesystem::path& file) {
  if (file.empty()) return -1;
  return ::open(file.c_str(), kAppendFlags, 0600);
}

}  // namespace

bool AppendMessageLine(const std::filesystem::path& file, std::string_view text) {
  const int fd = OpenForAppend(file);
  if (fd < 0) return false;
  const std::string line = std::string(text) + "\r\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == line.size();
}

MessageSink::MessageSink(const std::filesystem::path& file) : fd_(OpenForAppend(file)) {
  if (fd_ < 0) fd_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

MessageSink::~MessageSink() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace paxly
