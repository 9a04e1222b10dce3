// The telnet filter between the door and a raw telnet socket: the caller's client may send
// any bytes, in any pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paxly;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);

  TelnetFilter filter;
  filter.Start();
  std::string decoded;
  std::string reply;
  for (std::size_t at = 0; at < wire.size(); at += piece) {
    filter.Decode(wire.substr(at, piece), decoded, reply);
  }
  // Nothing comes out that was not sent.
  PAXLY_FUZZ_CHECK(decoded.size() <= wire.size());
  // Replies are whole commands: each begins with IAC.
  PAXLY_FUZZ_CHECK(reply.empty() || static_cast<std::uint8_t>(reply[0]) == telnet::kIac);

  // What the door sends comes through a fresh filter at the other end as it was sent, when
  // it holds no CR (which the filter folds with the byte after it).
  if (wire.find('\r') == std::string_view::npos) {
    TelnetFilter other;
    std::string back;
    std::string other_reply;
    other.Decode(TelnetFilter::Encode(wire), back, other_reply);
    PAXLY_FUZZ_CHECK(back == wire);
    PAXLY_FUZZ_CHECK(other_reply.empty());
  }
  return 0;
}
