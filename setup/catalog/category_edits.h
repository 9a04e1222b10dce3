#pragma once
// The categories editor's rules, apart from its screens: what a security list entry stores,
// how a list is tidied after each edit, how a typed minimum age is taken, and the texts of
// the category lists.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/category_table.h"

namespace paxly::setup {

using SecurityList = std::array<std::string, kSecurityEntryCount>;

// What an edited entry stores: "NONE" and six blanks for an empty entry, the text otherwise.
std::string StoredSecurityEntry(std::string_view typed);

// "NONE", with or without its padding, marks an unused entry.
bool UnusedSecurityEntry(std::string_view entry);

// Every later copy of an entry (trailing blanks aside) becomes unused, then the used entries
// move up in their order and the rest is filled with unused entries.
void TidySecurityList(SecurityList& list);

// The editor offers ages 0 to 99; the field is a single byte in STORES.DAT.
inline constexpr int kMaxMinimumAge = 99;
inline constexpr std::size_t kMinimumAgeDigits = 2;

// A typed minimum age: text that is not a whole number counts as 0; a number outside
// 0..kMaxMinimumAge is refused (nothing), never cut to fit the byte.
std::optional<std::uint8_t> MinimumAgeFromText(std::string_view text);

// The age as the list shows it, two characters: " 7".
std::string MinimumAgeText(std::uint8_t age);

// The category name as the lists show it: padded with dots and cut to 30 characters.
std::string ListedCategoryName(std::string_view name);
// "...OPEN " or ".CLOSED".
std::string_view OpenStatusText(bool open);

}  // namespace paxly::setup
