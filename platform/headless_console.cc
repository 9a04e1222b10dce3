#include <unistd.h>

#include <string>

#include "platform/console.h"

namespace paxly {
namespace {

// No terminal for the sysop: the model is kept by the caller, nothing is drawn, there are
// no local keys, and local-only messages go to standard error for the BBS's log.
class HeadlessConsole : public Console {
 public:
  void Present(const LocalScreen&) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return -1; }
  void Bell() override {}
  void LocalMessage(std::string_view text) override {
    std::string line(text);
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
      ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  void Suspend(const LocalScreen&) override {}
  void Resume() override {}
  int Descriptor() const override { return -1; }
  bool Headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Console> MakeHeadlessConsole() { return std::make_unique<HeadlessConsole>(); }

}  // namespace paxly
