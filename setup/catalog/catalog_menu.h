#pragma once
// The catalogue side of the setup program, as the main menu calls it: categories, items,
// the WCSEC.DAT refresh, and the services the codes and cost screens share (the credits
// editor and the security profile lookup).

#include <cstdint>
#include <optional>
#include <string_view>

#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

// Main menu C: the categories editor.
void EditCategories(Kit& kit, SetupContext& context);
// The brief category list in its window (left open); the caller asks its question at the
// window's row 12 and closes it.
void ShowBriefCategoryList(Kit& kit, SetupContext& context);
// Main menu V, after the category question: the items editor on context.current_category.
void EditItems(Kit& kit, SetupContext& context);
// Main menu F: refresh WCSEC.DAT from SECLEVEL.DAT (also run at start-up).
void RefreshWcsec(Kit& kit, SetupContext& context);

// The credits editor: three amounts and the remove-expiry flag, edited in place.
struct CreditAmounts {
  std::int32_t account = 0;
  std::int32_t netmail = 0;
  std::int32_t billing = 0;
  bool remove_expiry = false;
};
void EditCredits(Kit& kit, SetupContext& context, CreditAmounts& credits);

// A typed security profile checked against WCSEC.DAT (offering to add a missing one): its
// daily minutes when valid, nothing when not.
std::optional<std::int16_t> LookupProfileOnScreen(Kit& kit, SetupContext& context,
                                                  std::string_view name);

}  // namespace paxly::setup
