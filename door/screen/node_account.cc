/*
 * Turns the lines of the node files into account values and back, without touching a file.
 * ParseNodeDoorSys picks single lines by the 1-based numbers in the header, while TakeNodeLines
 * and JoinNodeLines form a pair that carries the first 19 lines through to the rewritten text.
 * SaneExpiryDate works apart from them, on one date.
 */
#include "door/screen/node_account.h"

#include "door/screen/date_time.h"
#include "door/screen/text_utils.h"

namespace paxly {
namespace {

std::string LineOrEmpty(const std::vector<std::string>& lines, std::size_t n) {
  return n <= lines.size() ? lines[n - 1] : std::string();
}

// The value of a two-character number field, or -1 when it holds anything but digits and
// blanks (or only blanks).
int TwoCharNumber(std::string_view text, std::size_t pos) {
  if (text.size() < pos + 2) return -1;
  int value = -1;
  for (char c : text.substr(pos, 2)) {
    // Blanks are skipped, so " 5" and "5 " both give 5; value stays -1 until a digit is met.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    value = (value < 0 ? 0 : value * 10) + (c - '0');
  }
  return value;
}

}  // namespace

// A bare drive such as "D:" gets no backslash, which would turn the drive's current directory into
// its root.
std::string NodeDirectoryText(std::string_view wildcat_home, std::string_view node_id) {
  std::string dir(wildcat_home);
  // The setting is meant to end in a backslash; one typed without it still names the home.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
  return dir + "wcwork\\node" + std::string(node_id) + "\\";
}

NodeDoorSys ParseNodeDoorSys(const std::vector<std::string>& lines) {
  NodeDoorSys info;
  std::string mode = TrimRight(UpperCase(LineOrEmpty(lines, kNodeDoorSysGraphicsLine)));
  if (mode == "GR") info.graphics = GraphicsMode::kAnsi;
  if (mode == "RIP") info.graphics = GraphicsMode::kRip;
  info.expiry_date = LineOrEmpty(lines, kNodeDoorSysExpiryLine);
  info.birth_date = LineOrEmpty(lines, kNodeDoorSysBirthLine);
  return info;
}

std::array<std::string, kNodeLineCount> TakeNodeLines(const std::vector<std::string>& lines) {
  std::array<std::string, kNodeLineCount> taken;
  for (std::size_t i = 0; i < kNodeLineCount && i < lines.size(); ++i) taken[i] = lines[i];
  return taken;
}

std::string JoinNodeLines(const std::array<std::string, kNodeLineCount>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string SaneExpiryDate(std::string_view text, std::uint16_t today) {
  std::string now = FormatDate("mm/dd/yy", today);
  int month = TwoCharNumber(text, 0);
  int day = TwoCharNumber(text, 3);
  int year = TwoCharNumber(text, 6);
  // An unreadable month or day is -1 and fails its lower bound. Only the year is compared with
  // today: on 12/22/26, 01/05/26 passes and 12/31/25 is replaced.
  bool sane = month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
              year >= TwoCharNumber(now, 6);
  return sane ? std::string(text) : now;
}

}  // namespace paxly
