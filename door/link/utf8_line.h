#pragma once
// The caller's line for a caller on a modern UTF-8 terminal (PAXLY_CHARSET=utf8): the screens
// stay code page 437 ANSI-BBS inside the door and are translated only here, on their way to
// and from the line.
//
// Out: every byte 128-255 becomes the UTF-8 of its code page 437 glyph; bytes below 128
// (text, controls, escape sequences) pass unchanged; after each ESC [ 2 J a cursor home
// ESC [ H follows, because the PC's ANSI driver homes on a clear and an xterm does not.
// In: UTF-8 keys become their code page 437 byte where it has one, ASCII passes unchanged,
// anything else (a character it lacks, malformed bytes) is dropped.
//
// A protocol driver gets the descriptor underneath and sends its bytes untranslated.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/line.h"

namespace paxly {

// The text as a UTF-8 terminal should receive it; `clear_match` carries a clear-screen
// sequence split between two calls (start at 0).
std::string Cp437ToUtf8Stream(std::string_view bytes, int& clear_match);

class Utf8Line : public Line {
 public:
  explicit Utf8Line(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}

  void Send(std::string_view bytes) override;
  void Pump() override;
  std::size_t BufferedCount() override;
  std::uint8_t ReadByte() override;
  int WaitForByte(std::chrono::milliseconds timeout) override;
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void SetDtr(bool on) override { inner_->SetDtr(on); }
  void SetLine(long speed, int data_bits, int parity, int stop_bits) override {
    inner_->SetLine(speed, data_bits, parity, stop_bits);
  }
  int Descriptor() const override { return inner_->Descriptor(); }
  int OutputDescriptor() const override { return inner_->OutputDescriptor(); }
  bool Telnet() const override { return inner_->Telnet(); }
  ProcessStatus RunOnLine(const std::vector<std::string>& argv, const Environment& env,
                          int err_fd) override {
    return inner_->RunOnLine(argv, env, err_fd);
  }

 private:
  void Take(std::uint8_t byte);

  std::unique_ptr<Line> inner_;
  Utf8KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;  // decoded, at most kReceiveRingSize - 1 like the ring
  int clear_match_ = 0;
};

}  // namespace paxly
