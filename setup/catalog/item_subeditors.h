#pragma once
// The screens the items editor's edit mode opens for the fields of the current item
// (context.current_item) that need more than one line. Each works on the item in memory;
// the edit mode writes it when the sysop leaves.

#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

void EditExtraCharge(Kit& kit, SetupContext& context);         // key B
void EditCostScreen(Kit& kit, SetupContext& context);          // key C
void SelectExtraQuestions(Kit& kit, SetupContext& context);    // key K
void EditProfileChanges(Kit& kit, SetupContext& context);      // key L
void EditExcludes(Kit& kit, SetupContext& context);            // key N
void EditDetailedDescription(Kit& kit, SetupContext& context); // key M

}  // namespace paxly::setup
