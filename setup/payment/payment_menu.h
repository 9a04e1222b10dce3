#pragma once
// Cards and checks setup (CARD.DAT) and the three codes setups (CODES.DAT), as the main
// menu calls them.

#include "common/codes_setup.h"
#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

// Main menu S.
void EditCardsAndChecks(Kit& kit, SetupContext& context);
// Main menu T, P and B.
void EditCodes(Kit& kit, SetupContext& context, CodeKind kind);

}  // namespace paxly::setup
