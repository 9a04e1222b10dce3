#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"

namespace paxly {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// No terminal for the sysop: the model is kept by the caller, nothing is drawn, there are
// no local keys. Local-only messages go to standard error for the BBS's log, or, when that
// is the caller's line, to a file of the node's own, so that the caller never sees them.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(std::filesystem::path message_file)
      : message_file_(std::move(message_file)) {}

  void Present(const LocalScreen&) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return -1; }
  void Bell() override {}
  void LocalMessage(std::string_view text) override {
    std::string line(text);
    if (message_file_.empty()) {
      WriteAll(STDERR_FILENO, line + "\n");
      return;
    }
    // Opened for each message: the door keeps no file open between operations, and a
    // link planted under the name is not followed.
    int fd = ::open(message_file_.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) return;
    WriteAll(fd, line + "\r\n");
    ::close(fd);
  }
  void Suspend(const LocalScreen&) override {}
  void Resume() override {}
  int Descriptor() const override { return -1; }
  bool Headless() const override { return true; }

 private:
  std::filesystem::path message_file_;
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole(const std::filesystem::path& message_file) {
  return std::make_unique<HeadlessConsole>(message_file);
}

}  // namespace paxly
