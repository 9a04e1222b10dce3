#pragma once
// SYSTEM.CFG: the sysop's system-wide settings, one 2574-byte record at position 0.
//
//   offset  size   type                 field
//   0       31     CountedString[30]    SysopName
//   31      31     CountedString[30]    BbsName
//   62      2      int16                reserved, carried unchanged
//   64      256    CountedString[255]   WildcatHome (at most 30 characters, ends with "\")
//   320     4      CountedString[3]     StateCode
//   324     6      Real6                SalesTaxRate (0.06 = 6 percent)
//   330     512    bytes                reserved, carried unchanged
//   842     256    CountedString[255]   ReceiptConference (digits, or "N")
//   1098    256    CountedString[255]   LastchgConference
//   1354    2      CountedString[1]     EchoStars ("Y" or "N")
//   1356    5      CountedString[4]     PageStart (HHMM)
//   1361    5      CountedString[4]     PageEnd (HHMM)
//   1366    5      CountedString[4]     MinimumSession (minutes as digits)
//   1371    5      bytes                reserved, carried unchanged
//   1376    180    CountedString[17]    ExtraQuestion[q] at 1376 + 18 q, q = 0..9
//   1556    760    CountedString[75]    QuestionHelp[q] at 1556 + 76 q, q = 0..9
//   2316    2      CountedString[1]     BbsType: "3" Wildcat 3.xx, "4" Wildcat 4.xx,
//                                       "G" generic DOOR.SYS; read from byte 2317 alone
//   2318    256    bytes                reserved, carried unchanged
//
// The record keeps the bytes it was read from; saving overwrites the numbers and flags whose
// value changed and every counted string (zero-filled behind its text), so reserved areas
// survive and leftovers behind a length do not.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <optional>
#include <string_view>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

inline constexpr std::size_t kSystemConfigSize = 2574;
inline constexpr int kExtraQuestionCount = 10;
inline constexpr char kSystemConfigFileName[] = "SYSTEM.CFG";

struct SystemConfig {
  std::string SysopName;
  std::string BbsName;
  std::string WildcatHome;
  std::string StateCode;
  double SalesTaxRate = 0;
  std::string ReceiptConference;
  std::string LastchgConference;
  std::string EchoStars;
  std::string PageStart;
  std::string PageEnd;
  std::string MinimumSession;
  std::array<std::string, kExtraQuestionCount> ExtraQuestion;
  std::array<std::string, kExtraQuestionCount> QuestionHelp;
  char BbsType = '3';
  // The bytes the record was decoded from (zeros for a new record).
  std::array<std::uint8_t, kSystemConfigSize> raw{};

  // A new record: "SysOp Name", "BBS Name", conferences "0", echo "N", paging 0800 to 2200,
  // questions and helps four blanks each, Wildcat 3.xx.
  static SystemConfig Defaults();
  // `record` must be kSystemConfigSize bytes.
  static SystemConfig Decode(ConstByteSpan record);
  std::array<std::uint8_t, kSystemConfigSize> Encode() const;

  bool operator==(const SystemConfig&) const = default;
};

// The BBS the door runs under.
struct BbsFlags {
  bool Wildcat3 = false;
  bool Wildcat4 = false;
  bool Generic = false;
  bool operator==(const BbsFlags&) const = default;
};

// The door's flags: each is set by its own type letter only.
BbsFlags DoorBbsFlags(const SystemConfig& config);
// The setup program's: a type that is none of "3", "4", "G" counts as Wildcat 3.xx.
BbsFlags SetupBbsFlags(const SystemConfig& config);

// A number kept as text (PageStart, PageEnd, MinimumSession, a conference) by the whole-number
// rules; an empty text is 0. Nothing for a text that is not a whole number ("N").
std::optional<std::int32_t> TextNumber(std::string_view text);

// The setup program's one command-line argument: "3" or "4" sets the BBS type for this run,
// anything else is the Wildcat home directory, used as given.
void ApplyCommandLineOverride(SystemConfig& config, std::string_view argument);

// The door's load: open SYSTEM.CFG in `directory` (name matched case-insensitively), read
// record 0, close. A file that cannot be opened is fatal, named "system.cfg", through
// `reporter`; a file without a whole record throws FileIoError.
SystemConfig LoadSystemConfig(const std::filesystem::path& directory,
                              FileProblemReporter& reporter);

// The setup program's load: a missing SYSTEM.CFG is created empty; an empty file gives the
// defaults, otherwise record 0 is read. Any other failure throws FileIoError (an existing file
// that merely cannot be opened is never truncated).
SystemConfig LoadSystemConfigForSetup(const std::filesystem::path& directory);

// Writes the record at position 0 (creating the file when missing) through a temporary file
// renamed over the old one; bytes behind record 0 are kept. Throws FileIoError.
void SaveSystemConfig(const std::filesystem::path& directory, const SystemConfig& config);

}  // namespace paxly
