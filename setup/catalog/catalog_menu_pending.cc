/*
 * Gives the menu entry points bodies that touch no files: the two editors flash a notice and
 * return, while the brief list is drawn from the categories already in memory.
 */
#include "setup/catalog/catalog_menu.h"

#include "setup/kit/helpers.h"

// Stand-ins until the catalogue screens are built; the catalogue's own sources replace this
// file.

namespace paxly::setup {

void EditCategories(Kit& kit, SetupContext&) {
  FlashFor(kit, " Category setup is not built yet ", true, kRefusalPause);
}

void ShowBriefCategoryList(Kit& kit, SetupContext& context) {
  kit.OpenWindow(20, 5, 60, 19, Attr(colour::kWhite, colour::kBlue),
                 Attr(colour::kWhite, colour::kBlue), Attr(colour::kYellow, colour::kBlue),
                 "[Categories]");
  for (int i = 0; i < kCategoryCount; ++i) {
    // Rows start at 1, so index 0 lands on row 1, clear of the caller's question on row 12.
    kit.GotoXY(2, i + 1);
    kit.Write(std::string(1, CategoryLetter(i)) + ") " + context.categories.CategoryName[i]);
  }
}

void EditItems(Kit& kit, SetupContext&) {
  FlashFor(kit, " The items editor is not built yet ", true, kRefusalPause);
}

void RefreshWcsec(Kit&, SetupContext&) {}

void EditCredits(Kit&, SetupContext&, CreditAmounts&) {}

// Every name, even a listed one, gets the answer for an invalid profile.
std::optional<std::int16_t> LookupProfileOnScreen(Kit&, SetupContext&, std::string_view) {
  return std::nullopt;
}

}  // namespace paxly::setup
