#include "door/store/category_rules.h"

#include "door/screen/text_utils.h"

namespace paxly {

bool SecurityListActive(const std::array<std::string, 10>& levels) {
  for (const std::string& entry : levels) {
    if (TrimRight(entry) != "NONE") return true;
  }
  return false;
}

bool CategoryVisible(const CategoryAccess& category, const Visitor& visitor) {
  if (!category.open) return false;
  if (SecurityListActive(category.security_levels)) {
    const std::string profile = TrimRight(visitor.profile);
    bool listed = false;
    for (const std::string& entry : category.security_levels) {
      if (TrimRight(entry) == profile) listed = true;
    }
    if (listed == category.exclude_levels) return false;
  }
  if (!visitor.local && visitor.age < category.minimum_age) return false;
  return true;
}

}  // namespace paxly
