#include "platform/console.h"

namespace paxly {

std::unique_ptr<Console> OpenConsole(const Environment&, bool) { return MakeHeadlessConsole(); }

}  // namespace paxly
