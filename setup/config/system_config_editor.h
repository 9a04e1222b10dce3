#pragma once
// The SYSTEM.CFG screen: one line per setting, chosen by its key letter, edited in place and
// checked; the whole record is written once when the sysop leaves with X.

#include <optional>
#include <string>
#include <string_view>

#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

// Main menu M.
void EditSystemConfig(Kit& kit, SetupContext& context);

// The rules of single fields, apart from the screen.
// A Wildcat home as stored: upper case, ending in "\", empty for a lone "\".
std::string NormaliseWildcatHome(std::string_view text);
// The next BBS type of the @ line's cycle 3 -> 4 -> G -> 3 (anything else counts as 3).
char NextBbsType(char type);
// "Wildcat 3.xx    ", "Wildcat 4.xx    " or "Generic DOOR.SYS".
std::string BbsTypeText(char type);
// A time entry of up to four digits: "0930" for "930"; nothing when the time is invalid.
std::optional<std::string> CheckTime(std::string_view digits);
// " AM" below 1160, " PM" otherwise.
std::string AmPm(std::string_view time);
// The door minutes as stored: at least "15".
std::string CheckMinimumSession(std::string_view digits);
// The first character of a conference text that is neither a digit nor "N", if any.
std::optional<char> BadConferenceChar(std::string_view text);

}  // namespace paxly::setup
