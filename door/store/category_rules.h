#pragma once
// Which categories a caller is offered. Pure rules.

#include <cstdint>
#include <string>

#include "common/category_table.h"

namespace paxly {

struct Visitor {
  std::string profile;     // the caller's current security profile
  std::uint8_t age = 0;    // whole years; 0 when unknown
  bool local = false;      // a local visit ignores the categories' minimum age
};

// Open, past the security list (SecurityListAdmits), and old enough unless the visit is
// local.
bool CategoryVisible(const CategoryRecord& category, const Visitor& visitor);

}  // namespace paxly
