/*
 * Runs incoming bytes through a state machine and answers option negotiation from two tables, one
 * for each end of the connection. Decode hands a verb and its option to Negotiate, which picks the
 * table: DO and DONT concern our end, WILL and WONT the peer's. Request and Release then update
 * that table and append an answer only when one is due. Start marks its requests as asked, so it
 * has to run before the peer's answers are decoded.
 */
#include "platform/telnet_filter.h"

namespace paxly {
namespace {

using namespace telnet;

bool WeOffer(std::uint8_t option) {
  return option == kBinary || option == kEcho || option == kSuppressGoAhead;
}

bool WeAccept(std::uint8_t option) { return option == kBinary || option == kSuppressGoAhead; }

void Answer(std::string& reply, std::uint8_t verb, std::uint8_t option) {
  reply.push_back(static_cast<char>(kIac));
  reply.push_back(static_cast<char>(verb));
  reply.push_back(static_cast<char>(option));
}

}  // namespace

void TelnetFilter::DataByte(std::uint8_t b, std::string& data) {
  data.push_back(static_cast<char>(b));
  // In raw mode a CR leaves the state at kData, so a NUL or LF after it is kept. Setting kData
  // here also ends the command state after IAC IAC.
  state_ = b == '\r' && !raw_ ? State::kCarriageReturn : State::kData;
}

void TelnetFilter::Decode(std::string_view wire, std::string& data, std::string& reply) {
  for (char c : wire) {
    auto b = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kCarriageReturn:
        if (b == 0 || b == '\n') {
          state_ = State::kData;
          break;
        }
        // Any other byte after a CR is ordinary input and may itself be a CR or IAC: CR CR LF
        // gives two CRs, the LF dropped with the second.
        [[fallthrough]];
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
        } else {
          DataByte(b, data);
        }
        break;
      case State::kCommand:
        if (b == kIac) {
          DataByte(b, data);
        } else if (b >= kWill && b <= kDont) {
          // Kept in the object because the option byte may only come with the next call.
          verb_ = b;
          state_ = State::kOption;
        } else if (b == kSb) {
          state_ = State::kSubnegotiation;
        } else {
          state_ = State::kData;  // NOP, GA, AYT and the like carry nothing for us
        }
        break;
      case State::kOption:
        Negotiate(verb_, b, reply);
        state_ = State::kData;
        break;
      case State::kSubnegotiation:
        // Nothing of a subnegotiation is kept, so its length needs no limit.
        if (b == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac:
        // Only IAC SE ends the block; a doubled IAC inside it goes back to skipping.
        state_ = b == kSe ? State::kData : State::kSubnegotiation;
        break;
    }
  }
}

void TelnetFilter::Request(Side& side, bool allowed, std::uint8_t yes, std::uint8_t no,
                           std::uint8_t option, std::string& reply) {
  if (side.asked[option]) {  // the answer to our own request: agreed, nothing to reply
    side.asked[option] = false;
    side.on[option] = true;
    return;
  }
  if (allowed) {
    if (!side.on[option]) Answer(reply, yes, option);
    side.on[option] = true;
  } else if (!side.refused[option]) {
    Answer(reply, no, option);
    // Never cleared, so an option is refused at most once in the filter's life.
    side.refused[option] = true;
  }
}

void TelnetFilter::Release(Side& side, std::uint8_t no, std::uint8_t option, std::string& reply) {
  if (side.asked[option]) {  // our request refused: nothing to reply
    side.asked[option] = false;
  } else if (side.on[option]) {
    Answer(reply, no, option);
  }
  // Cleared on both paths, so a later request is answered afresh: DO, DONT, DO for echo gives
  // WILL, WONT, WILL.
  side.on[option] = false;
}

void TelnetFilter::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& reply) {
  switch (verb) {
    case kDo: Request(us_, WeOffer(option), kWill, kWont, option, reply); break;
    case kDont: Release(us_, kWont, option, reply); break;
    case kWill: Request(them_, WeAccept(option), kDo, kDont, option, reply); break;
    case kWont: Release(them_, kDont, option, reply); break;
    default: break;
  }
}

std::string TelnetFilter::Start() {
  std::string requests;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead}) {
    Answer(requests, kWill, option);
    us_.asked[option] = true;
  }
  Answer(requests, kDo, kSuppressGoAhead);
  them_.asked[kSuppressGoAhead] = true;
  return requests;
}

std::string TelnetFilter::Encode(std::string_view data) {
  std::string wire;
  wire.reserve(data.size());
  for (char c : data) {
    wire.push_back(c);
    // The cast matters where char is signed: 0xFF would otherwise compare as -1 and never equal
    // 255.
    if (static_cast<std::uint8_t>(c) == kIac) wire.push_back(c);
  }
  return wire;
}

}  // namespace paxly
