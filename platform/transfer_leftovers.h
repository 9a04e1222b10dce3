#pragma once
// What a caller's file-transfer program may still send after the door's protocol driver
// has ended, taken out of the caller's bytes before they become keys.
//
// A Zmodem receiver repeats its closing header until it sees the sender's "OO" (rz: every
// ten seconds, three times), a receiver that never got a file repeats its ZRINIT, and a
// program that gives up sends the cancel sequence (CANs, then backspaces). Read as keys,
// the letters and digits of a header pick menu entries: the "d" of a ZFIN's check value
// starts another download. So for a while after a run (kLeftoverWindow, extended by every
// frame seen) a header, from its ZPAD ('*') or ZDLE (CAN, 0x18) to its line end, or to a
// gap of kFrameGap, or to kMaxFrameBytes, is discarded, and so is an "OO" arriving in one
// piece (a typist's keys arrive one by one). Other bytes pass unchanged. Within the window
// a '*' or a Ctrl-X typed as a key is lost with what follows it in the same burst.
//
// Pure: times are milliseconds of a monotonic clock, given by the line.

#include <string>
#include <string_view>

namespace paxly {

// Longer than rz's three closing headers ten seconds apart.
inline constexpr long long kLeftoverWindowMs = 30000;
// A header arrives in one burst; a byte after this long a pause is not part of it.
inline constexpr long long kFrameGapMs = 500;
// Longer than any Zmodem header (21 bytes binary with every byte escaped, 20 as hex) and
// the cancel sequence (20), so a flood that never ends a frame still lets keys through.
inline constexpr std::size_t kMaxFrameBytes = 32;

class TransferLeftovers {
 public:
  // A driver has just ended: filter from `now_ms` on.
  void Arm(long long now_ms);
  bool Armed(long long now_ms) const { return now_ms < until_ms_; }
  // The bytes of `wire` that are keys.
  std::string Filter(std::string_view wire, long long now_ms);

 private:
  long long until_ms_ = 0;
  bool in_frame_ = false;
  std::size_t frame_bytes_ = 0;
  long long last_frame_ms_ = 0;
};

}  // namespace paxly
