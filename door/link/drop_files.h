#pragma once
// The door configuration file and the BBS drop files.
//
// The door is started as `paxly door.cfg [/L | irq]`. The configuration file names the BBS
// kind (a keyword) and the directory of its drop file; the drop file says who is calling.
// Lines of text files may end in CR LF, LF or a mix; each line is cut at 255 characters, as
// the fields that receive them hold no more.
//
// Keyword  Drop file(s) in DropPath
// GAP      DOOR.SYS
// PCB      PCBOARD.SYS and USERS (binary records, layouts below)
// SF       SFDOORS.DAT
// RBBS     DORINFO1.DEF
// WC       CALLINFO.BBS
// TRIBBS   TRIBBS.SYS
// WWIV     CHAIN.TXT
// DOOR32   DOOR32.SYS
//
// PCBOARD.SYS, the first 128 bytes as one record (offsets from 0):
//   10  1  ErrorCorrected: byte is '1' (the second character of "-1")
//   11  1  Ansi: byte is 'Y'
//   18  5  connection speed as text, blanks trimmed; not a number (e.g. "Local") gives 0
//   23  2  caller's record number in USERS, 16-bit little-endian, counting from 1
//   84 25  UserName, blank-padded, trimmed; Alias := UserName
//  109  2  MinutesAllowed, 16-bit little-endian (signed)
//  111  1  NodeNumber, one byte
//  125  1  ComPort, an ASCII digit
//
// USERS, 400-byte records; the record at (record number - 1):
//   25 24  Location, trimmed
//   61 13  Phone, trimmed
//  107  1  SecurityLevel, one byte
//
// DOOR32.SYS (text): 1 comm type (0 local, 1 serial, 2 telnet), 2 comm or socket handle,
// 3 baud (0 = local visit), 6 real name (UserName), 7 alias, 8 security level, 9 minutes
// left (a value above 1440 is seconds, as some BBSes write it), 10 emulation (1 ANSI; 3 RIP,
// which takes ANSI too), 11 node.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/link/caller_info.h"

namespace paxly {

class DoorIo;

// Drop files are a few hundred bytes; reading stops here so that a huge or endless file
// (a device, a mistaken path) cannot exhaust memory. Lines beyond it count as missing.
inline constexpr std::size_t kMaxDropFileBytes = 64 * 1024;
// Texts of CallerInfo hold up to 255 characters; longer lines are cut, as a text read does.
inline constexpr std::size_t kMaxDropLineLength = 255;
// Lines read from the local keyboard for the local logon's name.
inline constexpr std::size_t kMaxLocalNameLength = 255;
// Longest text of digits taken as a number (sign and leading blanks aside); longer texts of
// digits are out of range anyway.
inline constexpr std::size_t kMaxNumberDigits = 18;

enum class BbsType { kGap, kPcb, kSf, kRbbs, kWc, kTriBbs, kWwiv, kDoor32 };

// The keyword as compared (already upper-cased); nullopt for an unknown one.
std::optional<BbsType> BbsTypeFromKeyword(std::string_view upper_keyword);

// The drop file's name in capitals; for kPcb that is PCBOARD.SYS (USERS is read after it).
std::string_view DropFileName(BbsType type);

// The five lines of the door configuration file.
struct DoorConfigFile {
  std::string Keyword;   // line 1 as written
  std::string DropPath;  // line 2 as written (the backslash is appended by ReadDoorConfig)
  std::string SysopName;
  std::string BbsName;
  int32_t LockedSpeed = 0;
};

// Splits a text file into lines ended by CR LF, LF or a lone CR before LF; each line is cut
// at kMaxDropLineLength. A last line without a line end counts.
std::vector<std::string> SplitTextLines(std::string_view text);

// A decimal number at the start of `line`: blanks skipped, an optional sign, digits; what
// follows the digits is ignored. nullopt when there are no digits or it is out of the range.
std::optional<int64_t> LeadingNumber(std::string_view line, int64_t min, int64_t max);

// nullopt when a line is missing or line 5 is not a number.
std::optional<DoorConfigFile> ParseDoorConfig(const std::vector<std::string>& lines);

// Fills `caller` from the lines of a text layout (every type but kPcb). False when a line the
// layout reads is missing or not what it must be (a number, a port digit); fields filled
// before the failure may have changed.
bool ReadTextDropFile(BbsType type, const std::vector<std::string>& lines, CallerInfo& caller);

// PCBOARD.SYS: fills `caller` and returns the caller's record number in USERS; nullopt when
// the record is shorter than 128 bytes.
std::optional<int> ReadPcboardSys(std::string_view bytes, CallerInfo& caller);
// USERS: the whole file and the record number from PCBOARD.SYS; false when that record is
// not in the file.
bool ReadPcboardUsers(std::string_view bytes, int record_number, CallerInfo& caller);

// Reads the command line's configuration file and the drop file into io.Caller(), writing
// the messages to the local console. Every error writes its message and ends the visit with
// DoorExit{0}. `params` are the command-line parameters after the program name.
void ReadDoorConfig(DoorIo& io, const std::vector<std::string>& params);

}  // namespace paxly
