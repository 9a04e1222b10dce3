/*
 * Turns a menu key into a kind of code and walks that kind's lists until one gives up the code.
 * TryLists fills a copy of the redemption with the values of the list being tried, and
 * MatchAndRemove has TakeCodeFromList search and rewrite the file. The caller's own redemption
 * receives the copy only after the removal has succeeded.
 */
#include "door/codes/code_lists.h"

#include "common/dos_path.h"

namespace paxly {

std::optional<CodeKind> KindOfKey(char kind) {
  switch (kind) {
    case 'T':
      return CodeKind::kTabs;
    case '9':
      return CodeKind::kBbs900;
    case 'R':
      return CodeKind::kPrivate;
    default:
      return std::nullopt;
  }
}

std::filesystem::path TemporaryListFile(const ListAccess& access) {
  return access.directory / ("work" + access.node_id + ".$$$");
}

bool MatchAndRemove(const ListAccess& access, std::string_view file_name, std::string_view code,
                    std::int32_t& numbers_left, const BeforeCodeRemoval& before_removal) {
  const std::optional<std::int32_t> written = TakeCodeFromList(
      FindInDirectory(access.directory, file_name), code, TemporaryListFile(access),
      access.reporter, access.clock, access.policy, before_removal);
  if (!written) return false;
  // A code that was the list's only line gives 0 - 1 = -1, so readers must accept a negative
  // count. Without a match the argument keeps its old value.
  numbers_left = *written - 1;
  return true;
}

bool TryLists(const ListAccess& access, const CodesSetup& codes, Redemption& r,
              const std::function<void(const Redemption&)>& before_removal) {
  // A reused Redemption must not show the list of an earlier match when this search fails.
  r.matched.reset();
  r.numbers_left = 0;
  const std::optional<CodeKind> kind = KindOfKey(r.kind);
  if (!kind || r.code.empty()) return false;  // an empty code would match empty lines
  for (CodeList list : ListsOf(*kind)) {
    const std::size_t i = ListIndex(list);
    if (!codes.CodeOffered[i]) continue;
    // What the list gives is known before the code leaves it, for the record written then.
    Redemption found = r;
    found.matched = list;
    found.level = codes.CodeLevel[i];
    found.days = codes.CodeDays[i];
    found.minutes = codes.CodeMinutes[i];
    found.account_credits = codes.Credits[i].AccountCredits;
    found.netmail_credits = codes.Credits[i].NetmailCredits;
    found.billing_credits = codes.Credits[i].BillingCredits;
    found.remove_expiry = codes.CodeRemoveExpiry[i];
    BeforeCodeRemoval hook;
    if (before_removal) {
      // Runs inside MatchAndRemove, before that has assigned its result, so the count must be set
      // here for the record to show it.
      hook = [&](std::int32_t written) {
        found.numbers_left = written - 1;
        before_removal(found);
      };
    }
    if (!MatchAndRemove(access, InfoOf(list).file_name, r.code, found.numbers_left, hook)) {
      continue;
    }
    r = found;
    return true;
  }
  return false;
}

}  // namespace paxly
