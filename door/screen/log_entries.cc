/*
 * Builds the log's name and its lines as strings without line ends, which whoever writes them has
 * to add.
 */
#include "door/screen/log_entries.h"

#include <algorithm>

namespace paxly {

std::string GuestLogName(std::string_view node_id) {
  std::string id(node_id);
  // "7" gets two zeros in front; the size test also keeps 3 - size from wrapping around for longer
  // ids.
  if (id.size() < 3) id.insert(0, 3 - id.size(), '0');
  return "GUESTLOG." + id;
}

std::string EventEntry(std::string_view text) { return std::string(kEventIndent) + std::string(text); }

std::string VisitLine(std::string_view time, std::string_view user_name,
                      std::string_view profile, VisitMark mark, std::string_view date) {
  // Cutting first and padding after gives each name 25 characters, so with an 8-character time the
  // profile starts at offset 37.
  std::string name(user_name.substr(0, std::min(user_name.size(), kLogNameWidth)));
  name.resize(kLogNameWidth, ' ');
  std::string_view ending = mark == VisitMark::kStarted     ? "  Started on: "
                            : mark == VisitMark::kLoggedOff ? "  Logged OFF on: "
                                                            : " Quit to BBS on: ";
  return std::string(time) + "  " + name + "  " + std::string(profile) + std::string(ending) +
         std::string(date);
}

}  // namespace paxly
