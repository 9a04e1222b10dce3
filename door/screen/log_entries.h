#pragma once
// The lines of the activity log GUESTLOG.<node id>: one separator and a start line per visit,
// indented event lines, and an end line. Pure text building; activity_log.h writes them.

#include <string>
#include <string_view>

namespace paxly {

inline constexpr std::string_view kLogSeparator =
    "[=========================================================================]";
inline constexpr std::string_view kEventIndent = "          * ";
inline constexpr std::size_t kLogNameWidth = 25;

// "7" -> "GUESTLOG.007"; an id of three or more characters is used as it stands.
std::string GuestLogName(std::string_view node_id);

// "          * " + text.
std::string EventEntry(std::string_view text);

enum class VisitMark { kStarted, kLoggedOff, kQuitToBbs };

// time ("hh:mm:ss"), the user name blank-padded and cut to 25, the profile, the mark and the
// date ("mm/dd/yy"), for example
// "21:05:07  JOHN DOE                   GOLD  Started on: 12/22/98".
std::string VisitLine(std::string_view time, std::string_view user_name,
                      std::string_view profile, VisitMark mark, std::string_view date);

}  // namespace paxly
