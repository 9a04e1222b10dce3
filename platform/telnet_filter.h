#pragma once
// The telnet layer for a door handed the BBS's raw telnet socket. Incoming: option
// negotiation is answered (we offer binary, echo and suppress-go-ahead, accept binary and
// suppress-go-ahead from the peer, refuse the rest), other commands and subnegotiations are
// removed, IAC IAC becomes one 0xFF, and CR NUL or CR LF becomes one CR. Outgoing: 0xFF is
// doubled. The decoder keeps its state between calls, so a command or a CR pair split across
// two reads is handled as if it had come in one.
//
// At the start the door offers to echo and to suppress go-ahead and asks the peer to
// suppress go-ahead (Start), so that a plain telnet client goes to character mode. An
// answer to a request of ours is taken without a reply, whether it agrees or refuses.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace paxly {

namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
 public:
  // Appends the data bytes of `wire` to `data` and any negotiation answers to `reply`.
  void Decode(std::string_view wire, std::string& data, std::string& reply);
  // The bytes to put on the wire for `data`.
  static std::string Encode(std::string_view data);
  // The requests to send when the line opens: IAC WILL ECHO, IAC WILL SGA, IAC DO SGA.
  std::string Start();
  // Raw: a binary transfer (a protocol driver's bytes) passes CR unchanged; only IAC is
  // handled. Off again for the door's own keys.
  void SetRaw(bool raw) { raw_ = raw; }

 private:
  enum class State { kData, kCarriageReturn, kCommand, kOption, kSubnegotiation, kSubIac };
  // One end's options: what is agreed on and what we have refused, per option, so that a
  // repeated request gets no second answer and two ends cannot loop answering each other.
  struct Side {
    std::array<bool, 256> on{};
    std::array<bool, 256> refused{};
    std::array<bool, 256> asked{};  // a request of ours awaits its answer
  };
  void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& reply);
  // A request that `side` turn `option` on: agreed to (`yes`) or refused (`no`), once.
  static void Request(Side& side, bool allowed, std::uint8_t yes, std::uint8_t no,
                      std::uint8_t option, std::string& reply);
  // `side` turning `option` off: confirmed with `no` when it was on.
  static void Release(Side& side, std::uint8_t no, std::uint8_t option, std::string& reply);
  void DataByte(std::uint8_t b, std::string& data);

  State state_ = State::kData;
  bool raw_ = false;
  std::uint8_t verb_ = 0;
  Side us_;
  Side them_;
};

}  // namespace paxly
