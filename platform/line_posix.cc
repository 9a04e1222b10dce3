#include "platform/line.h"

namespace paxly {

std::unique_ptr<Line> OpenLine(const std::string& spec, const LineOptions&) {
  throw LineError("line kind not available yet: " + spec);
}

bool IsSocketOrTerminal(int) { return false; }

}  // namespace paxly
