/*
 * Translates between the door and the inner line in both directions. Outgoing bytes are converted
 * and passed on in one call; incoming bytes go through Pump and Take into the decoder, and
 * finished keys queue for the readers. The decoder and `clear_match_` keep state between calls, so
 * sequences may arrive in pieces.
 */
#include "door/link/utf8_line.h"

#include "platform/cp437.h"

namespace paxly {
namespace {

constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";

}  // namespace

std::string Cp437ToUtf8Stream(std::string_view bytes, int& clear_match) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
    if (ch == kClear[static_cast<std::size_t>(clear_match)]) {
      if (++clear_match == static_cast<int>(kClear.size())) {
        out += kHome;
        clear_match = 0;
      }
    } else {
      // ESC stands only at the start of the sequence, so after a mismatch the one partial match
      // left is this byte itself.
      clear_match = ch == kClear[0] ? 1 : 0;
    }
  }
  return out;
}

void Utf8Line::Send(std::string_view bytes) { inner_->Send(Cp437ToUtf8Stream(bytes, clear_match_)); }

void Utf8Line::Take(std::uint8_t byte) {
  int key = decoder_.Feed(byte);
  // Keys beyond what the ring would hold are dropped, as the ring drops bytes.
  if (key >= 0 && keys_.size() < kReceiveRingSize - 1) keys_.push_back(static_cast<std::uint8_t>(key));
}

void Utf8Line::Pump() {
  inner_->Pump();
  for (std::size_t n = inner_->BufferedCount(); n > 0; --n) Take(inner_->ReadByte());
}

std::size_t Utf8Line::BufferedCount() {
  Pump();
  return keys_.size();
}

std::uint8_t Utf8Line::ReadByte() {
  Pump();
  if (keys_.empty()) return 255;
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

int Utf8Line::WaitForByte(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Pump();
    if (!keys_.empty()) return ReadByte();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    // A byte that completes no key loops with only the time left, so half a key cannot extend the
    // deadline.
    int byte = inner_->WaitForByte(left);
    if (byte < 0) return -1;
    Take(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace paxly
