#pragma once
// The codes screens' pieces apart from the screen: which lists a kind edits and the texts
// that name them.

#include <array>
#include <string>

#include "common/codes_setup.h"

namespace paxly::setup {

// The first and second list of a kind's screen: TABS10/TABS25, BBS10/BBS25,
// PRIVATE1/PRIVATE2.
std::array<CodeList, 2> ScreenLists(CodeKind kind);
// The heading of a list, with its count: "[TABS $10.00 SETUP - Numbers available = 12]".
std::string ListHeading(CodeList list, std::string_view currency, std::int32_t count);

// The one-byte minimum age takes at most this; the entry refuses more instead of wrapping.
inline constexpr int kMaxMinimumAge = 255;

}  // namespace paxly::setup
