/*
 * Refuses a category at the first failed test; a remote caller of unknown age 0 fails any minimum
 * above 0.
 */
#include "door/store/category_rules.h"

namespace paxly {

bool CategoryVisible(const CategoryRecord& category, const Visitor& visitor) {
  if (!category.CategoryOpen) return false;
  if (!SecurityListAdmits(category, visitor.profile)) return false;
  if (!visitor.local && visitor.age < category.MinimumAge) return false;
  return true;
}

}  // namespace paxly
