#include "platform/pc_keys.h"

namespace paxly {

std::uint8_t AltScanCode(char) { return 0; }
void KeyDecoder::Feed(std::uint8_t byte) { Emit(byte); }
void KeyDecoder::Flush() { held_.clear(); }
int KeyDecoder::Next() {
  if (out_.empty()) return -1;
  int b = out_.front();
  out_.pop_front();
  return b;
}
void KeyDecoder::EmitScan(std::uint8_t scan_code) {
  Emit(0);
  Emit(scan_code);
}
void KeyDecoder::TryComplete() {}

}  // namespace paxly
