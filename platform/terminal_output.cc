#include "platform/terminal_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace paxly {

TerminalOutput::~TerminalOutput() {
  if (file_ != nullptr) std::fclose(file_);  // closes memory_fd_ too
}

bool TerminalOutput::Open(int terminal_fd) {
  terminal_fd_ = terminal_fd;
  memory_fd_ = memfd_create("paxly-screen", MFD_CLOEXEC);
  if (memory_fd_ < 0) return false;
  file_ = fdopen(memory_fd_, "w");
  return file_ != nullptr;
}

void TerminalOutput::SetDropped(std::string enter, std::string leave) {
  enter_ = std::move(enter);
  leave_ = std::move(leave);
}

std::string TerminalOutput::Take() {
  std::fflush(file_);
  // ncurses writes at the file's offset, which goes back to 0 after each take; what lies
  // beyond it is the tail of an older update. Truncating instead would free the file's
  // pages only for the next update to fault them in again.
  off_t size = lseek(memory_fd_, 0, SEEK_CUR);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = pread(memory_fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  lseek(memory_fd_, 0, SEEK_SET);
  return bytes;
}

void TerminalOutput::Forward() {
  std::string bytes = Take();
  EraseAll(bytes, enter_);
  EraseAll(bytes, leave_);
  WriteRaw(bytes);
}

void TerminalOutput::Discard() { Take(); }

void TerminalOutput::WriteRaw(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(terminal_fd_, bytes.data() + done, bytes.size() - done);
    ++writes_;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void EraseAll(std::string& text, const std::string& what) {
  if (what.empty()) return;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.erase(at, what.size());
  }
}

}  // namespace paxly
