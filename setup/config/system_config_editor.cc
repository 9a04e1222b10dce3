#include "setup/config/system_config_editor.h"

namespace paxly::setup {

void EditSystemConfig(Kit&, SetupContext&) {}

}  // namespace paxly::setup
