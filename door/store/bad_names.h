#pragma once
// BADNAMES.LST: names the sysop turns away, one a line, compared with trailing blanks
// removed and without regard to case. FAILED.LOG: the entries of refused names, numbers
// and codes. Pure text; the visit does the file work.

#include <istream>
#include <string>
#include <string_view>

namespace paxly {

// The number of lines of `list` that name `user_name`.
int CountBadNameMatches(std::istream& list, std::string_view user_name);

// The failure text holds at most this many characters (a string[22] of the original).
inline constexpr std::size_t kMaxFailedEntryText = 22;

// The two lines (each ending in CR LF) one FAILED.LOG entry appends: the rule, then the
// user name padded or cut to 25, " Date: ", the date, "  Bad Number: " and the text.
std::string FailedLogEntry(std::string_view user_name, std::string_view today_mmddyy,
                           std::string_view failed_entry_text);

}  // namespace paxly
