/*
 * Renders the fields of the door's configuration and drop files as text in which a value's line
 * number is its meaning, so an entry added or left out shifts all that follow it.
 */
#include "test/e2e/door_files.h"

#include <initializer_list>

namespace paxly::e2e {
namespace {

// The last line gets its terminator too, and an empty string still takes up a line, which keeps
// later line numbers right.
std::string Lines(std::initializer_list<std::string> lines, const char* end) {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

}  // namespace

std::string DoorConfig::Text() const {
  return Lines({keyword, drop_path, sysop, bbs, std::to_string(locked_speed)}, "\r\n");
}

std::string DoorSys::Text() const {
  return Lines({com, std::to_string(speed), "8", std::to_string(node), "38400", "Y", "N", "Y",
                "Y", user_name, location, phone, phone, "SECRET", std::to_string(security),
                "12", "12/20/26", std::to_string(minutes * 60), std::to_string(minutes),
                graphics, "23", "Y", "", "1", "12/31/99", "5", "Z", "0", "0", "0", "9999",
                "01/01/70", "C:\\WC\\", "C:\\WC\\", "Sam Sysop", alias, "00:00",
                error_corrected ? "Y" : "N", "Y", "Y", "7", "0", "12/20/26", "10:00",
                "09:00", "9999", "0", "0", "0", "", "0", "0"},
               "\r\n");
}

std::string Door32Sys::Text() const {
  return Lines({std::to_string(comm_type), std::to_string(handle), std::to_string(baud),
                software, std::to_string(record), real_name, alias, std::to_string(security),
                std::to_string(time_left), std::to_string(emulation), std::to_string(node)},
               "\n");
}

}  // namespace paxly::e2e
