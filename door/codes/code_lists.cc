/*
 * Redeems a code against the number lists of its kind. TryLists turns the kind into lists and
 * skips those not on offer, MatchAndRemove has a list rewritten without the code, and the first
 * match copies that list's settings into the Redemption.
 */
#include "door/codes/code_lists.h"

#include "common/dos_path.h"
#include "common/number_list.h"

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
                    std::int32_t& numbers_left) {
  const std::optional<std::int32_t> written =
      TakeCodeFromList(FindInDirectory(access.directory, file_name), code,
                       TemporaryListFile(access), access.reporter, access.clock, access.policy);
  // On no match numbers_left keeps its old value. A list whose only line was the code writes back
  // 0 lines and gives -1.
  if (!written) return false;
  numbers_left = *written - 1;
  return true;
}

bool TryLists(const ListAccess& access, const CodesSetup& codes, Redemption& r) {
  // Only these two are reset; level, days and credits may still hold an earlier match, so they
  // count only after a true result.
  r.matched.reset();
  r.numbers_left = 0;
  const std::optional<CodeKind> kind = KindOfKey(r.kind);
  if (!kind || r.code.empty()) return false;  // an empty code would match empty lines
  for (CodeList list : ListsOf(*kind)) {
    const std::size_t i = ListIndex(list);
    if (!codes.CodeOffered[i]) continue;
    if (!MatchAndRemove(access, InfoOf(list).file_name, r.code, r.numbers_left)) continue;
    // The code is already gone from the file here, so the remaining steps only copy values.
    r.matched = list;
    r.level = codes.CodeLevel[i];
    r.days = codes.CodeDays[i];
    r.minutes = codes.CodeMinutes[i];
    r.account_credits = codes.Credits[i].AccountCredits;
    r.netmail_credits = codes.Credits[i].NetmailCredits;
    r.billing_credits = codes.Credits[i].BillingCredits;
    r.remove_expiry = codes.CodeRemoveExpiry[i];
    return true;
  }
  return false;
}

}  // namespace paxly
