#pragma once
// Which categories and which prepaid-code entries a caller is offered. Pure rules.

#include <array>
#include <cstdint>
#include <string>

namespace paxly {

// One category as the rule sees it (the view of STORES.DAT for category n).
struct CategoryAccess {
  bool open = false;
  std::array<std::string, 10> security_levels;  // "NONE" plus blanks marks an unused entry
  bool exclude_levels = false;                  // false: include list; true: exclude list
  std::uint8_t minimum_age = 0;
};

struct Visitor {
  std::string profile;     // the caller's current security profile
  std::uint8_t age = 0;    // whole years; 0 when unknown
  bool local = false;      // a local visit ignores the categories' minimum age
};

// At least one entry, trailing blanks removed, is not "NONE" (an empty entry counts).
bool SecurityListActive(const std::array<std::string, 10>& levels);

bool CategoryVisible(const CategoryAccess& category, const Visitor& visitor);

}  // namespace paxly
