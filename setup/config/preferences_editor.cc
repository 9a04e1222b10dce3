#include "setup/config/preferences_editor.h"

namespace paxly::setup {

void EditSetupPreferences(Kit&, SetupContext&) {}
void EditDoorPreferences(Kit&, SetupContext&) {}

}  // namespace paxly::setup
