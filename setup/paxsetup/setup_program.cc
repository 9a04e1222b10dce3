#include "setup/paxsetup/setup_program.h"

namespace paxly::setup {}  // namespace paxly::setup
