#pragma once
// The caller's account data that Wildcat! hands the door through its node work directory,
// and the pure parts of reading it. The files themselves are read and written by
// wildcat_node.h.
//
// Node work directory: WildcatHome + "wcwork\node" + node id + "\".
//   door.sys      line 20 graphics mode ("GR", "RIP"), line 25 expiry, line 32 birth date
//   USERINFO.DAT  (Wildcat 3.xx) 19 lines; line 8 minutes on return, line 12 profile
//   SYSINFO.DAT   (Wildcat 4.xx) 19 lines; line 6 minutes on return
//   USERREC.BIN   (Wildcat 4.xx) 733-byte user record, see user_record.h
// Every other line and byte belongs to the BBS and is written back exactly as read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/screen/user_record.h"

namespace paxly {

inline constexpr std::size_t kNodeLineCount = 19;
inline constexpr std::size_t kNodeDoorSysGraphicsLine = 20;
inline constexpr std::size_t kNodeDoorSysExpiryLine = 25;
inline constexpr std::size_t kNodeDoorSysBirthLine = 32;
inline constexpr std::size_t kUserInfoProfileLine = 12;
inline constexpr std::size_t kUserInfoMinutesLine = 8;
inline constexpr std::size_t kSysInfoMinutesLine = 6;
inline constexpr std::size_t kShortProfileLength = 10;

struct NodeAccount {
  std::array<std::string, kNodeLineCount> lines;  // lines 1-19 at index 0-18
  std::string profile;
  std::string short_profile;
  std::optional<UserRecord> user_record;          // Wildcat 4.xx only
  std::string expiry_date;                        // "mm/dd/yy"
  std::string birth_date;                         // "mm/dd/yy"

  // Line n (1-based) of the node file.
  std::string& Line(std::size_t n) { return lines.at(n - 1); }
  const std::string& Line(std::size_t n) const { return lines.at(n - 1); }
};

enum class GraphicsMode { kUnchanged, kAnsi, kRip };

// What the node's door.sys says; missing lines read as empty.
struct NodeDoorSys {
  GraphicsMode graphics = GraphicsMode::kUnchanged;
  std::string expiry_date;
  std::string birth_date;
};

// The node directory as a DOS path: "C:\WC\" and "12" give "C:\WC\wcwork\node12\".
std::string NodeDirectoryText(std::string_view wildcat_home, std::string_view node_id);

NodeDoorSys ParseNodeDoorSys(const std::vector<std::string>& lines);

// The first 19 lines (missing ones empty); a longer file's extra lines are dropped.
std::array<std::string, kNodeLineCount> TakeNodeLines(const std::vector<std::string>& lines);
// The 19 lines, each ended by CR LF.
std::string JoinNodeLines(const std::array<std::string, kNodeLineCount>& lines);

// An expiry date read from USERREC.BIN, or today's date ("mm/dd/yy", from `today`) when its
// month is not 1-12, its day not 1-31, or its two-digit year below today's.
std::string SaneExpiryDate(std::string_view text, std::uint16_t today);

}  // namespace paxly
