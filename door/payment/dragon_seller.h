#pragma once
// The seller block for orders paid through Dragon Business Services, the same on the
// checkout screens and on the receipt. No contact details are printed for Dragon: they are
// not ours to state; the caller finds them on his statement and the sysop has them from the
// processor.

#include <array>
#include <string_view>

namespace paxly {

inline constexpr std::array<std::string_view, 4> kDragonSellerBlock = {
    "Dragon Business Services Inc.",
    "Their address and telephone",
    "are printed on your statement",
    "and known to the sysop.",
};

}  // namespace paxly
