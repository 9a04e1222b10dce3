/*
 * Matches a user name against a list and formats the log entry for a refusal, working only on
 * streams and strings.
 */
#include "door/store/bad_names.h"

#include "door/screen/text_lines.h"
#include "door/screen/text_utils.h"
#include "door/store/order_table.h"

namespace paxly {

int CountBadNameMatches(std::istream& list, std::string_view user_name) {
  const std::string wanted = UpperCase(TrimRight(user_name));
  TextLineReader reader(list);
  int matches = 0;
  std::string line;
  while (reader.Next(line)) {
    if (UpperCase(TrimRight(line)) == wanted) ++matches;
  }
  return matches;
}

std::string FailedLogEntry(std::string_view user_name, std::string_view today_mmddyy,
                           std::string_view failed_entry_text) {
  // Cut first, then padded: a name of 30 characters keeps 25 and one of 8 gains 17 blanks, so the
  // dates line up in the log.
  std::string name(user_name.substr(0, 25));
  name.resize(25, ' ');
  return std::string(kRuleLine) + "\r\n" + name + " Date: " + std::string(today_mmddyy) +
         "  Bad Number: " + std::string(failed_entry_text.substr(0, kMaxFailedEntryText)) +
         "\r\n";
}

}  // namespace paxly
