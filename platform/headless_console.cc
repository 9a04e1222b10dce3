#include <unistd.h>

#include <string>

#include "platform/console.h"

namespace paxly {
namespace {

// No terminal for the sysop: the model is kept by the caller, nothing is drawn, there are
// no local keys. Local-only messages go to standard error for the BBS's log, unless that is
// the caller's line: then only the door's message file has them, so the caller never sees
// them.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(bool to_standard_error) : to_standard_error_(to_standard_error) {}

  void Present(const LocalScreen&) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return -1; }
  void Bell() override {}
  void LocalMessage(std::string_view text) override {
    if (!to_standard_error_) return;
    const std::string line = std::string(text) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  void Suspend(const LocalScreen&) override {}
  void Resume() override {}
  int Descriptor() const override { return -1; }
  bool Headless() const override { return true; }

 private:
  bool to_standard_error_;
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole(bool to_standard_error) {
  return std::make_unique<HeadlessConsole>(to_standard_error);
}

}  // namespace paxly
