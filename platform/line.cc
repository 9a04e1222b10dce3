/*
 * Runs a program straight on a line's descriptors, as a default that a kind of line may override,
 * and plays modem strings out one character at a time.
 */
#include "platform/line.h"

#include "platform/child_process.h"
#include "platform/clock.h"

namespace paxly {
namespace {

constexpr std::chrono::milliseconds kModemPause{500};
constexpr std::chrono::milliseconds kModemCharacterGap{50};

}  // namespace

ProcessStatus Line::RunOnLine(const std::vector<std::string>& argv, const Environment& env,
                              int err_fd) {
  ChildOptions options;
  options.in_fd = Descriptor();
  options.out_fd = OutputDescriptor();
  options.err_fd = err_fd;
  options.own_group = true;
  ChildProcess child(argv, env, options);
  if (!child.Started()) return child.Status();
  ChildWatch watch;
  watch.hangup_fd = Descriptor();
  return WaitForChild(child, watch);
}

void SendModemString(Line& line, Clock& clock, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '~') {
      clock.Sleep(kModemPause);
    } else if (c == '^') {
      if (i + 1 < text.size()) {
        ++i;
        // Case matters: "^M" gives 77 - 64 = 13, but "^m" gives 109 - 64 = 45, a "-".
        line.Send(std::string(1, static_cast<char>(static_cast<unsigned char>(text[i]) - 64)));
      }
    } else {
      line.Send(std::string(1, c));
    }
    // Reached by every branch, so "~" takes 500 + 50 = 550 ms.
    clock.Sleep(kModemCharacterGap);
  }
}

}  // namespace paxly
