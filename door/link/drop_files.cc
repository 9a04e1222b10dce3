/*
 * Turns a door's configuration file and the BBS's drop file into the fields of CallerInfo. The
 * upper half works on text and bytes alone: a text format is a list of steps, each tied to a line,
 * and PCBoard's binary records are read at fixed offsets. The lower half opens the files, words
 * the messages and ends the visit through Fail when something cannot be used. Control enters at
 * ReadDoorConfig, which stores the configuration in the caller first, because the drop file's path
 * is built from there. It then takes either the local logon or ReadDropFile, and blanks control
 * characters in the caller's texts last.
 */
#include "door/link/drop_files.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/shared_file.h"
#include "door/link/caller_io.h"
#include "door/link/screen_text.h"

namespace paxly {
namespace {

constexpr char kMessageMark[] = "\xFE ";
constexpr char kErrorBells[] = "\a\a";

// Changes only the ASCII letters a to z, whatever the locale; bytes above 127 in a name or path
// stay as they are.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Gives a view into the same characters, so the text behind it must outlive the result. Only
// blanks go; tabs and NUL bytes stay.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// One field of a text layout: the line it is on and how it lands in CallerInfo. A step
// returns false when the line is not what the field needs.
struct LayoutStep {
  // Counted from 1, as the formats number their lines.
  int line;
  std::function<bool(const std::string&, CallerInfo&)> read;
};

// The field's own type sets the range: with int16_t a line of 40000 is refused rather than
// wrapped. On failure the field keeps its old value.
template <typename T>
bool ReadNumberInto(const std::string& line, T& field) {
  auto value = LeadingNumber(line, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  if (!value) return false;
  field = static_cast<T>(*value);
  return true;
}

// T is deduced from the member pointer, so a layout names only the field and the range follows
// from its declaration.
template <typename T>
LayoutStep Number(int line, T CallerInfo::*field) {
  return {line, [field](const std::string& text, CallerInfo& c) {
            return ReadNumberInto(text, c.*field);
          }};
}

// Takes the line as it stands, outer blanks included, and never fails; an empty line gives an
// empty text.
LayoutStep Text(int line, std::string CallerInfo::*field) {
  return {line, [field](const std::string& text, CallerInfo& c) {
            c.*field = text;
            return true;
          }};
}

// UserName, and Alias equal to it (layouts without an alias of their own).
LayoutStep NameAndAlias(int line) {
  return {line, [](const std::string& text, CallerInfo& c) {
            c.UserName = text;
            c.Alias = text;
            return true;
          }};
}

// The match is exact, case included: for "GR" a line "gr" or "GR " gives false. Any other text is
// a plain no, not an error. The lambda keeps only a view of the word, so pass a literal or
// something else that outlives the layout.
LayoutStep FlagWhen(int line, bool CallerInfo::*field, std::string_view word) {
  return {line, [field, word](const std::string& text, CallerInfo& c) {
            c.*field = text == word;
            return true;
          }};
}

// The fourth character of the line as a decimal digit: COM2: gives 2.
std::optional<int16_t> PortDigit(const std::string& line) {
  if (line.size() < 4 || line[3] < '0' || line[3] > '9') return std::nullopt;
  return static_cast<int16_t>(line[3] - '0');
}

// A line without a digit in fourth place fails the whole drop file; it does not fall back to port
// 0.
LayoutStep Port(int line) {
  return {line, [](const std::string& text, CallerInfo& c) {
            auto digit = PortDigit(text);
            if (!digit) return false;
            c.ComPort = *digit;
            return true;
          }};
}

// Clamps instead of wrapping: 40000 minutes become 32767, where a bare cast would give a negative
// time.
int16_t SaturateMinutes(int64_t minutes) {
  return static_cast<int16_t>(std::clamp<int64_t>(minutes, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

std::vector<LayoutStep> DoorSysLayout() {
  return {
      Port(1),
      {2, [](const std::string& text, CallerInfo& c) {
         // COM0 is a local visit: the speed line is not looked at.
         if (c.ComPort == 0) {
           c.ConnectSpeed = 0;
           return true;
         }
         return ReadNumberInto(text, c.ConnectSpeed);
       }},
      Number(4, &CallerInfo::NodeNumber),
      Text(10, &CallerInfo::UserName),
      Text(11, &CallerInfo::Location),
      Text(12, &CallerInfo::Phone),
      Number(15, &CallerInfo::SecurityLevel),
      Number(19, &CallerInfo::MinutesAllowed),
      FlagWhen(20, &CallerInfo::Ansi, "GR"),
      Text(36, &CallerInfo::Alias),
      FlagWhen(38, &CallerInfo::ErrorCorrected, "Y"),
  };
}

// The port is a bare number in this format, so it goes through Number and not through Port, which
// wants it as the fourth character.
std::vector<LayoutStep> SfDoorsLayout() {
  return {
      NameAndAlias(2),
      Number(5, &CallerInfo::ConnectSpeed),
      Number(6, &CallerInfo::ComPort),
      Number(7, &CallerInfo::MinutesAllowed),
      FlagWhen(10, &CallerInfo::Ansi, "TRUE"),
      Number(11, &CallerInfo::SecurityLevel),
      FlagWhen(21, &CallerInfo::ErrorCorrected, "TRUE"),
      Number(24, &CallerInfo::NodeNumber),
  };
}

std::vector<LayoutStep> DorinfoLayout() {
  return {
      Port(4),
      Number(5, &CallerInfo::ConnectSpeed),
      Text(7, &CallerInfo::UserName),  // the first name, joined with line 8 below
      {8, [](const std::string& text, CallerInfo& c) {
         c.UserName = c.UserName + " " + text;
         c.Alias = c.UserName;
         return true;
       }},
      Text(9, &CallerInfo::Location),
      FlagWhen(10, &CallerInfo::Ansi, "1"),
      Number(11, &CallerInfo::SecurityLevel),
      Number(12, &CallerInfo::MinutesAllowed),
  };
}

std::vector<LayoutStep> CallinfoLayout() {
  return {
      NameAndAlias(1),
      {2, [](const std::string& text, CallerInfo& c) {
         // The line holds a code that is the index into this table, not a speed: 3 gives 9600 and
         // 5 gives 0.
         static constexpr std::array<int32_t, 6> kSpeeds = {2400, 300, 1200, 9600, 19200, 0};
         auto code = LeadingNumber(text, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max());
         if (!code) return false;
         // A number outside the table is accepted but leaves ConnectSpeed as it was; only a line
         // without a number fails.
         if (*code >= 0 && *code < static_cast<int64_t>(kSpeeds.size())) {
           c.ConnectSpeed = kSpeeds[static_cast<std::size_t>(*code)];
         }
         return true;
       }},
      Text(3, &CallerInfo::Location),
      Number(4, &CallerInfo::SecurityLevel),
      Number(5, &CallerInfo::MinutesAllowed),
      FlagWhen(6, &CallerInfo::Ansi, "COLOR"),
      Text(17, &CallerInfo::Phone),
      Port(29),
      {33, [](const std::string& text, CallerInfo& c) {
         // The test is for the one text that means no; every other line, even an empty one, sets
         // the flag.
         c.ErrorCorrected = text != "Normal Connection";
         return true;
       }},
      Number(35, &CallerInfo::NodeNumber),
  };
}

// The highest line a layout names is also the shortest file it accepts: here 19 lines, even if the
// alias is empty.
std::vector<LayoutStep> TribbsLayout() {
  return {
      Text(2, &CallerInfo::UserName),
      Number(4, &CallerInfo::SecurityLevel),
      FlagWhen(6, &CallerInfo::Ansi, "Y"),
      Number(7, &CallerInfo::MinutesAllowed),
      Number(11, &CallerInfo::NodeNumber),
      Number(12, &CallerInfo::ComPort),
      Number(13, &CallerInfo::ConnectSpeed),
      FlagWhen(16, &CallerInfo::ErrorCorrected, "Y"),
      Text(19, &CallerInfo::Alias),
  };
}

std::vector<LayoutStep> ChainLayout() {
  return {
      Text(2, &CallerInfo::Alias),
      Text(3, &CallerInfo::UserName),
      Number(11, &CallerInfo::SecurityLevel),
      FlagWhen(14, &CallerInfo::Ansi, "1"),
      {16, [](const std::string& text, CallerInfo& c) {
         auto seconds = LeadingNumber(text, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
         if (!seconds) return false;
         // This format gives the time left in seconds. The division drops the rest, so 3599
         // seconds are 59 minutes.
         c.MinutesAllowed = SaturateMinutes(*seconds / 60);
         return true;
       }},
      Number(20, &CallerInfo::ConnectSpeed),
      Number(21, &CallerInfo::ComPort),
  };
}

// Above a whole day of minutes, line 9 can only be seconds (WWIV writes it so).
constexpr int64_t kMaxDoor32Minutes = 1440;

std::vector<LayoutStep> Door32Layout() {
  return {
      {1, [](const std::string& text, CallerInfo& c) {
         // The range 0 to 2 is checked here because the cast below would take any number into the
         // enum.
         auto type = LeadingNumber(text, 0, 2);
         if (!type) return false;
         c.CommType = static_cast<DropCommType>(*type);
         return true;
       }},
      Number(2, &CallerInfo::CommHandle),
      Number(3, &CallerInfo::ConnectSpeed),
      Text(6, &CallerInfo::UserName),
      Text(7, &CallerInfo::Alias),
      Number(8, &CallerInfo::SecurityLevel),
      {9, [](const std::string& text, CallerInfo& c) {
         auto left = LeadingNumber(text, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max());
         if (!left) return false;
         // 1440 is still taken as minutes, while 1500 counts as seconds and gives 25 minutes. The
         // result is clamped after the division, so a large count of seconds is not cut too early.
         c.MinutesAllowed = SaturateMinutes(*left > kMaxDoor32Minutes ? *left / 60 : *left);
         return true;
       }},
      {10, [](const std::string& text, CallerInfo& c) {
         auto emulation = LeadingNumber(text, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max());
         if (!emulation) return false;
         // Only 1 and 3 turn ANSI on; any other number is valid and turns it off.
         c.Ansi = *emulation == 1 || *emulation == 3;
         return true;
       }},
      Number(11, &CallerInfo::NodeNumber),
  };
}

// PCBoard has no text layout. Its empty list would let ReadTextDropFile succeed without reading
// anything, which is why ReadDropFile branches off for that type beforehand.
std::vector<LayoutStep> LayoutOf(BbsType type) {
  switch (type) {
    case BbsType::kGap: return DoorSysLayout();
    case BbsType::kSf: return SfDoorsLayout();
    case BbsType::kRbbs: return DorinfoLayout();
    case BbsType::kWc: return CallinfoLayout();
    case BbsType::kTriBbs: return TribbsLayout();
    case BbsType::kWwiv: return ChainLayout();
    case BbsType::kDoor32: return Door32Layout();
    case BbsType::kPcb: break;
  }
  return {};
}

// Low byte first: 0x34 0x12 gives 0x1234. The casts to unsigned char keep a byte above 127 from
// being sign-extended into the other half. The caller must make sure that offset + 1 lies inside
// the bytes.
uint16_t Le16(std::string_view bytes, std::size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                               (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

constexpr std::size_t kPcboardRecordSize = 128;
constexpr std::size_t kUsersRecordSize = 400;

}  // namespace

// Compares exactly, so the keyword must already be in upper case; ReadDoorConfig sees to that. An
// unknown word gives no type.
std::optional<BbsType> BbsTypeFromKeyword(std::string_view upper_keyword) {
  static constexpr std::array<std::pair<std::string_view, BbsType>, 8> kKeywords = {{
      {"GAP", BbsType::kGap},
      {"PCB", BbsType::kPcb},
      {"SF", BbsType::kSf},
      {"RBBS", BbsType::kRbbs},
      {"WC", BbsType::kWc},
      {"TRIBBS", BbsType::kTriBbs},
      {"WWIV", BbsType::kWwiv},
      {"DOOR32", BbsType::kDoor32},
  }};
  for (const auto& [word, type] : kKeywords) {
    if (word == upper_keyword) return type;
  }
  return std::nullopt;
}

std::string_view DropFileName(BbsType type) {
  switch (type) {
    case BbsType::kGap: return "DOOR.SYS";
    case BbsType::kPcb: return "PCBOARD.SYS";
    case BbsType::kSf: return "SFDOORS.DAT";
    case BbsType::kRbbs: return "DORINFO1.DEF";
    case BbsType::kWc: return "CALLINFO.BBS";
    case BbsType::kTriBbs: return "TRIBBS.SYS";
    case BbsType::kWwiv: return "CHAIN.TXT";
    case BbsType::kDoor32: return "DOOR32.SYS";
  }
  return "";
}

// Accepts LF and CR LF endings. Empty lines in the middle are kept, since the layouts count lines:
// "a\r\n\r\nb" gives three. A final line end adds no empty line, and an empty text gives no lines
// at all.
std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The excess of an overlong line is dropped, not carried into a line of its own, so the
    // numbering of later lines holds.
    lines.emplace_back(line.substr(0, kMaxDropLineLength));
    // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads the number at the start of the line and ignores what follows it: "38400 baud" gives 38400.
// Leading blanks, tabs and one sign are allowed. No digits, too many digits or a value outside min
// to max, both inclusive, give nothing.
std::optional<int64_t> LeadingNumber(std::string_view line, int64_t min, int64_t max) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
    negative = line[i] == '-';
    ++i;
  }
  std::size_t digits = 0;
  int64_t value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // Tested before the digit is added, so the length of the input cannot make value grow without
    // bound. Leading zeros count as digits too.
    if (++digits > kMaxNumberDigits) return std::nullopt;
    value = value * 10 + (line[i] - '0');
    ++i;
  }
  if (digits == 0) return std::nullopt;
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Needs five lines, the last of them a number; anything after them is ignored. The first four are
// taken unchecked, so a wrong keyword shows up only in ReadDoorConfig.
std::optional<DoorConfigFile> ParseDoorConfig(const std::vector<std::string>& lines) {
  if (lines.size() < 5) return std::nullopt;
  auto speed = LeadingNumber(lines[4], std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
  if (!speed) return std::nullopt;
  return DoorConfigFile{lines[0], lines[1], lines[2], lines[3], static_cast<int32_t>(*speed)};
}

// Runs the steps in the layout's order and stops at the first that fails. Fields set by earlier
// steps keep their new values, so after false the caller is only partly filled.
bool ReadTextDropFile(BbsType type, const std::vector<std::string>& lines, CallerInfo& caller) {
  for (const LayoutStep& step : LayoutOf(type)) {
    if (step.line > static_cast<int>(lines.size())) return false;
    if (!step.read(lines[static_cast<std::size_t>(step.line - 1)], caller)) return false;
  }
  return true;
}

// The length is checked once, up front; every offset below lies inside those 128 bytes. The result
// is the caller's record number in USERS, which may be 0 and is judged by whoever reads that file.
std::optional<int> ReadPcboardSys(std::string_view bytes, CallerInfo& caller) {
  if (bytes.size() < kPcboardRecordSize) return std::nullopt;
  caller.ErrorCorrected = bytes[10] == '1';
  caller.Ansi = bytes[11] == 'Y';
  std::string_view speed = TrimBlanks(bytes.substr(18, 5));
  // The whole text must be a number: "Local" and any other word give a local visit.
  bool all_digits = !speed.empty() && std::all_of(speed.begin(), speed.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  caller.ConnectSpeed = all_digits ? static_cast<int32_t>(*LeadingNumber(speed, 0, 99999)) : 0;
  int record_number = Le16(bytes, 23);
  caller.UserName = std::string(TrimBlanks(bytes.substr(84, 25)));
  caller.Alias = caller.UserName;
  // The two bytes are taken as a signed number: 0xFFFF is -1 minute, not 65535.
  caller.MinutesAllowed = static_cast<int16_t>(Le16(bytes, 109));
  // Through unsigned char, so that nodes 128 to 255 do not turn negative.
  caller.NodeNumber = static_cast<unsigned char>(bytes[111]);
  char port = bytes[125];
  // Anything but a digit means port 0 here, whereas the text layouts refuse such a line.
  caller.ComPort = static_cast<int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
  return record_number;
}

namespace {

// Expects one whole record; the callers check its size first, because record[107] has no check of
// its own.
void ReadUsersRecord(std::string_view record, CallerInfo& caller) {
  caller.Location = std::string(TrimBlanks(record.substr(25, 24)));
  caller.Phone = std::string(TrimBlanks(record.substr(61, 13)));
  caller.SecurityLevel = static_cast<unsigned char>(record[107]);
}

}  // namespace

// Works on the whole USERS file in memory. Records count from 1: record 3 starts at byte 800, and
// the file must hold at least 1200 bytes.
bool ReadPcboardUsers(std::string_view bytes, int record_number, CallerInfo& caller) {
  // Must come before the subtraction below, where record 0 would become a huge unsigned offset.
  if (record_number < 1) return false;
  std::size_t offset = static_cast<std::size_t>(record_number - 1) * kUsersRecordSize;
  if (bytes.size() < offset + kUsersRecordSize) return false;
  ReadUsersRecord(bytes.substr(offset, kUsersRecordSize), caller);
  return true;
}

// --- Reading from disk ------------------------------------------------------------------

namespace {

// Messages name paths and files from the configuration and the command line: their control
// characters are blanked like any other text from a file.
void Message(DoorIo& io, std::string_view text) {
  io.LocalMessage(std::string(kMessageMark) + BlankedControls(std::string(text)));
}

// Shows the text on the local side and unwinds to the exit handler with code 0. It never returns,
// so callers may use the value they have just tested without an else.
[[noreturn]] void Fail(DoorIo& io, std::string_view text) {
  // Only the text is blanked; the bells are control characters themselves and would be lost if
  // they went through it too.
  io.LocalMessage(std::string(kErrorBells) + kMessageMark + BlankedControls(std::string(text)));
  throw DoorExit{0};
}

// The texts of CallerInfo are shown on both screens and written to the logs.
void BlankCallerTexts(CallerInfo& caller) {
  // DropPath is not in the list, as it is used to open files and not only shown.
  for (std::string* text : {&caller.UserName, &caller.Alias, &caller.Location, &caller.Phone,
                            &caller.SysopName, &caller.BbsName}) {
    *text = BlankedControls(std::move(*text));
  }
}

// What opening a file of the BBS came to: its first bytes, or why there are none.
struct FileRead {
  OpenStatus status = OpenStatus::kFailed;
  std::string bytes;   // at most the limit asked for
  std::string reason;  // the system's reason when the open or the read failed
  // Kept apart from status, which stays kOpened when the read fails after a good open; a caller
  // has to look at both.
  bool read_failed = false;
};

// Opens the file (never waiting: a FIFO or a device is refused) and reads at most `limit`
// bytes from `offset`, so that a huge or endless file cannot exhaust memory.
FileRead ReadFilePart(const std::filesystem::path& path, std::int64_t offset, std::size_t limit) {
  FileRead read;
  OpenResult opened = SharedFile::Open(path, OpenOptions{Access::kRead});
  read.status = opened.status;
  read.reason = opened.reason;
  if (!opened.file) return read;
  // A failed read or close becomes a flag and a reason here, so that each caller can word its own
  // message instead of catching FileIoError.
  try {
    read.bytes = opened.file->ReadUpTo(offset, limit);
    opened.file->Close();
  } catch (const FileIoError& error) {
    read.read_failed = true;
    read.reason = error.reason();
  }
  return read;
}

// The lookup holds a reference to io and must not outlive it.
EnvironmentLookup LookupOf(DoorIo& io) {
  return [&io](const std::string& name) { return io.LookupEnv(name); };
}

// Simply joins the two, so it relies on the closing backslash that ReadDoorConfig puts on
// DropPath.
std::filesystem::path DropFilePath(DoorIo& io, std::string_view name) {
  return MapDosPath(io.Caller().DropPath + std::string(name), LookupOf(io), io.DoorDirectory());
}

// Where on this system the drop file was looked for, when that is not what the message
// already shows: the drive mapping and the case-insensitive match make a DOS path into it.
std::string LookedFor(DoorIo& io, const std::string& upper_path, std::string_view name) {
  // Compares the path really used with the one shown and adds nothing when they are equal.
  const std::string path = DropFilePath(io, name).string();
  return path == upper_path + std::string(name) ? "" : " (looked for " + path + ")";
}

std::string ReadErrorText(DoorIo& io, BbsType type, const std::string& upper_path,
                          std::string_view name) {
  const std::string where = LookedFor(io, upper_path, name);
  // The wording depends on the type. For the first two cases the file name is fixed in the text,
  // and `name` matters only to the looked-for part.
  switch (type) {
    case BbsType::kGap: return "ERROR: Could not read from file: " + upper_path + "DOOR.SYS" + where;
    case BbsType::kRbbs: return "ERROR reading from file: " + upper_path + "DORINFO1.DEF" + where;
    default: return "ERROR reading from file: " + upper_path + std::string(name) + "!" + where;
  }
}

// A file that is there but cannot be opened says why (a permission, a FIFO in its place), so
// that the sysop is not sent looking for a file that exists.
[[noreturn]] void FailToOpen(DoorIo& io, const std::string& upper_path, std::string_view name,
                             const FileRead& read) {
  const std::string where = LookedFor(io, upper_path, name);
  if (read.status == OpenStatus::kNotFound) {
    Fail(io, "ERROR: " + upper_path + std::string(name) + " not found!" + where);
  }
  Fail(io, "ERROR opening file:  " + upper_path + std::string(name) + "! (" + read.reason + ")" +
               where);
}

// Reads the file; every failure ends the visit with its text.
std::string ReadDropFileBytes(DoorIo& io, std::string_view name, const std::string& upper_path,
                              BbsType type) {
  // A file longer than the limit is cut there without an error; the layouts then see only the
  // lines that were read.
  const FileRead read = ReadFilePart(DropFilePath(io, name), 0, kMaxDropFileBytes);
  if (read.status != OpenStatus::kOpened) FailToOpen(io, upper_path, name, read);
  if (read.read_failed) Fail(io, ReadErrorText(io, type, upper_path, name));
  return read.bytes;
}

void ReadPcboard(DoorIo& io, const std::string& upper_path) {
  // Both files must be there before either is read.
  for (std::string_view name : {std::string_view("PCBOARD.SYS"), std::string_view("USERS")}) {
    // A limit of 0 opens the file without wanting any bytes. A missing USERS is thus reported
    // before PCBOARD.SYS has changed anything in the caller.
    const FileRead read = ReadFilePart(DropFilePath(io, name), 0, 0);
    if (read.status != OpenStatus::kOpened) FailToOpen(io, upper_path, name, read);
  }
  std::string sys = ReadDropFileBytes(io, "PCBOARD.SYS", upper_path, BbsType::kPcb);
  auto record_number = ReadPcboardSys(sys, io.Caller());
  if (!record_number) Fail(io, ReadErrorText(io, BbsType::kPcb, upper_path, "PCBOARD.SYS"));
  // USERS holds 400 bytes per caller of the board: only the caller's record is read.
  FileRead users;
  // With a record number of 0, `users` stays empty and the size test below reports it as a read
  // error. Record 3 is read from byte 800.
  if (*record_number >= 1) {
    users = ReadFilePart(DropFilePath(io, "USERS"),
                         static_cast<std::int64_t>(*record_number - 1) * kUsersRecordSize,
                         kUsersRecordSize);
    if (users.status != OpenStatus::kOpened) FailToOpen(io, upper_path, "USERS", users);
  }
  // One test for three cases: no record number, a failed read, and a record that lies wholly or
  // partly past the end of the file.
  if (users.bytes.size() != kUsersRecordSize) {
    Fail(io, ReadErrorText(io, BbsType::kPcb, upper_path, "USERS"));
  }
  ReadUsersRecord(users.bytes, io.Caller());
}

void ReadDropFile(DoorIo& io, BbsType type) {
  // A DOS path is shown upper-cased, as DOS names are; a path written for this system keeps
  // its case, the only form in which it exists.
  const std::string& drop_path = io.Caller().DropPath;
  // (The backslash that ends every drop path is not one of its own.)
  const bool linux_path =
      drop_path.starts_with('/') && drop_path.find('\\') >= drop_path.size() - 1;
  // Only for messages; the files are opened through DropPath itself. "/bbs/node1\" has its first
  // backslash at the very end and keeps its case, while "/bbs\node1\" has an earlier one and is
  // upper-cased.
  const std::string upper_path = ShownDosPath(linux_path ? drop_path : Upper(drop_path));
  if (type == BbsType::kPcb) {
    ReadPcboard(io, upper_path);
    return;
  }
  std::string_view name = DropFileName(type);
  std::string bytes = ReadDropFileBytes(io, name, upper_path, type);
  if (!ReadTextDropFile(type, SplitTextLines(bytes), io.Caller())) {
    Fail(io, ReadErrorText(io, type, upper_path, name));
  }
}

void LocalLogon(DoorIo& io) {
  Message(io, "Local Logon");
  std::string name;
  // An empty answer just brings the question again.
  while (name.empty()) {
    io.LocalText(std::string(kMessageMark) + "Please enter your name: ");
    auto typed = io.ReadLocalLine(kMaxLocalNameLength);
    // Without a keyboard (no terminal) nobody can ever answer: stop instead of waiting.
    if (!typed) Fail(io, "ERROR: No local keyboard for a local logon!");
    name = *typed;
  }
  // Only UserName is set: a local logon reads no drop file, so port, speed, time and the like keep
  // the values they had.
  io.Caller().UserName = name;
}

}  // namespace

void ReadDoorConfig(DoorIo& io, const std::vector<std::string>& params) {
  if (params.empty()) Fail(io, "ERROR: Config file name not specified on command line!");
  const std::string& config_name = params[0];
  std::filesystem::path config_path =
      MapDosPath(config_name, LookupOf(io), io.DoorDirectory());
  const FileRead text = ReadFilePart(config_path, 0, kMaxDropFileBytes);
  if (text.status != OpenStatus::kOpened || text.read_failed) {
    // The reason is left out when the file does not exist, as the message says enough then.
    const std::string why = text.status == OpenStatus::kNotFound ? "" : " (" + text.reason + ")";
    Fail(io, "ERROR: Unable to open file '" + config_name + "'!" + why);
  }
  auto config = ParseDoorConfig(SplitTextLines(text.bytes));
  if (!config) Fail(io, "Error in configuration file '" + config_name + "'!");

  CallerInfo& caller = io.Caller();
  // These go into the caller before any drop file is read, because DropFilePath and ReadDropFile
  // take DropPath from there.
  caller.DropPath = config->DropPath;
  caller.SysopName = config->SysopName;
  caller.BbsName = config->BbsName;
  caller.LockedSpeed = config->LockedSpeed;

  // Counts only as the second parameter, in either case. It is tested before the BBS keyword, so a
  // local logon works with an unknown BBS type, but the configuration file must still parse.
  if (params.size() > 1 && Upper(params[1]) == "/L") {
    LocalLogon(io);
    BlankCallerTexts(caller);
    return;
  }
  // "C:\BBS" becomes "C:\BBS\", and an empty path becomes a single backslash.
  if (caller.DropPath.empty() || caller.DropPath.back() != '\\') caller.DropPath += '\\';
  const std::string keyword = Upper(config->Keyword);
  auto type = BbsTypeFromKeyword(keyword);
  if (!type) Fail(io, "Error in configuration--invalid BBS type '" + keyword + "'!");
  ReadDropFile(io, *type);
  // Has to follow ReadDropFile, or the texts that came from the drop file would keep their control
  // characters.
  BlankCallerTexts(caller);
  // A locked speed of 0 gives no message.
  if (caller.LockedSpeed != 0) {
    Message(io, "Serial port locked at: " + std::to_string(caller.LockedSpeed));
  }
}

}  // namespace paxly
