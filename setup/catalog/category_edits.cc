/*
 * Holds the category editor's rules as plain functions on text and lists, with no screen or file
 * access, so they can be tested alone. UnusedSecurityEntry decides what counts as a free slot, and
 * the tidying relies on it throughout.
 */
#include "setup/catalog/category_edits.h"

#include <algorithm>

#include "common/number_text.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

constexpr std::size_t kListedNameWidth = 30;

}  // namespace

std::string StoredSecurityEntry(std::string_view typed) {
  if (typed.empty()) return std::string(kUnusedSecurityEntry);
  return std::string(typed);
}

bool UnusedSecurityEntry(std::string_view entry) { return TrimRight(entry) == "NONE"; }

void TidySecurityList(SecurityList& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (UnusedSecurityEntry(list[i])) continue;
    const std::string name = TrimRight(list[i]);
    // Looks only at later slots, so the first copy of a name keeps its place.
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      if (TrimRight(list[j]) == name) list[j] = kUnusedSecurityEntry;
    }
  }
  SecurityList packed;
  packed.fill(std::string(kUnusedSecurityEntry));
  std::size_t used = 0;
  for (const std::string& entry : list) {
    // used cannot run past the array, since each of the list's entries adds at most one.
    if (!UnusedSecurityEntry(entry)) packed[used++] = entry;
  }
  list = packed;
}

std::optional<std::uint8_t> MinimumAgeFromText(std::string_view text) {
  const std::optional<std::int32_t> age = ParseInt32(text);
  if (!age) return 0;
  if (*age < 0 || *age > kMaxMinimumAge) return std::nullopt;
  return static_cast<std::uint8_t>(*age);
}

std::string MinimumAgeText(std::uint8_t age) { return RightAligned(age, kMinimumAgeDigits); }

std::string ListedCategoryName(std::string_view name) {
  return Fit(name, kListedNameWidth, '.');
}

std::string_view OpenStatusText(bool open) { return open ? "...OPEN " : ".CLOSED"; }

}  // namespace paxly::setup
