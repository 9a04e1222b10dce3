#include "setup/payment/payment_menu.h"

#include "setup/kit/helpers.h"

namespace paxly::setup {

// Until the payment screens are built, the menu entries say so.
void EditCardsAndChecks(Kit& kit, SetupContext&) {
  FlashFor(kit, " Cards and checks setup is not built yet ", true, kRefusalPause);
}

void EditCodes(Kit& kit, SetupContext&, CodeKind) {
  FlashFor(kit, " Codes setup is not built yet ", true, kRefusalPause);
}

}  // namespace paxly::setup
