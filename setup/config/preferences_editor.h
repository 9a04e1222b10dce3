#pragma once
// The two preference screens: the setup program's own options (PREF.DAT) and the door's
// online preferences (OLPREF.DAT), each saved when the sysop leaves with X.

#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

// Main menu 1: PREF.DAT; each toggle applies to the kit at once.
void EditSetupPreferences(Kit& kit, SetupContext& context);
// Main menu 2: OLPREF.DAT.
void EditDoorPreferences(Kit& kit, SetupContext& context);

}  // namespace paxly::setup
