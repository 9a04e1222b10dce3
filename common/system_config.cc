/*
 * Translates the system settings between their fixed-size record and a struct, and loads and saves
 * them. Decoding keeps a copy of the record's bytes beside the fields, and encoding starts from
 * that copy and updates it field by field, so bytes no field covers pass through unchanged. The
 * door's load treats an unopenable file as fatal, while the setup program's load falls back to
 * defaults. The remaining functions interpret the BBS type, numbers kept as text and the
 * command-line argument.
 */
#include "common/system_config.h"

#include "common/counted_string.h"
#include "common/dos_path.h"
#include "common/field_update.h"
#include "common/number_text.h"
#include "common/real6.h"
#include "common/single_record_file.h"

namespace paxly {
namespace {

// Field offsets and capacities of the record.
constexpr std::size_t kSysopName = 0, kNameCapacity = 30;
// A counted string takes one length byte plus its capacity, so the 30-character name at 0 ends at
// byte 30 and this one starts at 31.
constexpr std::size_t kBbsName = 31;
constexpr std::size_t kWildcatHome = 64, kLongCapacity = 255;
constexpr std::size_t kStateCode = 320, kStateCapacity = 3;
constexpr std::size_t kSalesTaxRate = 324;
constexpr std::size_t kReceiptConference = 842;
constexpr std::size_t kLastchgConference = 1098;
constexpr std::size_t kEchoStars = 1354, kFlagCapacity = 1;
constexpr std::size_t kPageStart = 1356, kTimeCapacity = 4;
constexpr std::size_t kPageEnd = 1361;
constexpr std::size_t kMinimumSession = 1366;
// The stride is the capacity plus the length byte. The tenth question starts at 1376 + 9 * 18 =
// 1538 and ends at 1555, right before the first help text.
constexpr std::size_t kExtraQuestion = 1376, kQuestionStride = 18, kQuestionCapacity = 17;
// Ten helps of 76 bytes end at 1556 + 760 = 2316, where the BBS type begins. Changing a stride or
// the question count would make the fields overlap or leave a gap.
constexpr std::size_t kQuestionHelp = 1556, kHelpStride = 76, kHelpCapacity = 75;
constexpr std::size_t kBbsType = 2316;
constexpr std::size_t kBbsTypeChar = 2317;  // readers take the character whatever the length

// The door names the file in lower case in its error box.
constexpr char kDoorFatalName[] = "system.cfg";

// Loads and saves both find the name through here, so a file spelled in another case is the one
// that gets replaced.
std::filesystem::path ConfigPath(const std::filesystem::path& directory) {
  return FindInDirectory(directory, kSystemConfigFileName);
}

}  // namespace

SystemConfig SystemConfig::Defaults() {
  SystemConfig config;
  config.SysopName = "SysOp Name";
  config.BbsName = "BBS Name";
  config.ReceiptConference = "0";
  config.LastchgConference = "0";
  config.EchoStars = "N";
  config.PageStart = "0800";
  config.PageEnd = "2200";
  config.ExtraQuestion.fill("    ");
  config.QuestionHelp.fill("    ");
  config.BbsType = '3';
  // `raw` is still all zeros here, so Encode builds the new record on a blank one. Storing the
  // result brings `raw` in line with the fields, which matters because operator== compares it too.
  config.raw = config.Encode();
  return config;
}

SystemConfig SystemConfig::Decode(ConstByteSpan record) {
  // Must come first: the copy into `raw` below takes kSystemConfigSize bytes without looking at
  // the record's length.
  CheckFieldBounds(record.size(), 0, kSystemConfigSize);
  SystemConfig c;
  c.SysopName = GetCountedString(record, kSysopName, kNameCapacity);
  c.BbsName = GetCountedString(record, kBbsName, kNameCapacity);
  c.WildcatHome = GetCountedString(record, kWildcatHome, kLongCapacity);
  c.StateCode = GetCountedString(record, kStateCode, kStateCapacity);
  c.SalesTaxRate = GetReal6(record, kSalesTaxRate);
  c.ReceiptConference = GetCountedString(record, kReceiptConference, kLongCapacity);
  c.LastchgConference = GetCountedString(record, kLastchgConference, kLongCapacity);
  c.EchoStars = GetCountedString(record, kEchoStars, kFlagCapacity);
  c.PageStart = GetCountedString(record, kPageStart, kTimeCapacity);
  c.PageEnd = GetCountedString(record, kPageEnd, kTimeCapacity);
  c.MinimumSession = GetCountedString(record, kMinimumSession, kTimeCapacity);
  for (std::size_t q = 0; q < kExtraQuestionCount; ++q) {
    // For q = 2 the question is at 1376 + 36 = 1412 and its help at 1556 + 152 = 1708.
    c.ExtraQuestion[q] =
        GetCountedString(record, kExtraQuestion + kQuestionStride * q, kQuestionCapacity);
    c.QuestionHelp[q] = GetCountedString(record, kQuestionHelp + kHelpStride * q, kHelpCapacity);
  }
  c.BbsType = GetChar(record, kBbsTypeChar);
  std::copy_n(record.begin(), kSystemConfigSize, c.raw.begin());
  return c;
}

std::array<std::uint8_t, kSystemConfigSize> SystemConfig::Encode() const {
  // Works on a copy, so `raw` keeps the bytes as decoded, even after a save.
  std::array<std::uint8_t, kSystemConfigSize> out = raw;
  UpdateCountedString(out, kSysopName, kNameCapacity, SysopName);
  UpdateCountedString(out, kBbsName, kNameCapacity, BbsName);
  UpdateCountedString(out, kWildcatHome, kLongCapacity, WildcatHome);
  UpdateCountedString(out, kStateCode, kStateCapacity, StateCode);
  UpdateReal6(out, kSalesTaxRate, SalesTaxRate);
  UpdateCountedString(out, kReceiptConference, kLongCapacity, ReceiptConference);
  UpdateCountedString(out, kLastchgConference, kLongCapacity, LastchgConference);
  UpdateCountedString(out, kEchoStars, kFlagCapacity, EchoStars);
  UpdateCountedString(out, kPageStart, kTimeCapacity, PageStart);
  UpdateCountedString(out, kPageEnd, kTimeCapacity, PageEnd);
  UpdateCountedString(out, kMinimumSession, kTimeCapacity, MinimumSession);
  for (std::size_t q = 0; q < kExtraQuestionCount; ++q) {
    UpdateCountedString(out, kExtraQuestion + kQuestionStride * q, kQuestionCapacity,
                        ExtraQuestion[q]);
    UpdateCountedString(out, kQuestionHelp + kHelpStride * q, kHelpCapacity, QuestionHelp[q]);
  }
  // Readers look at the character alone, so an unchanged type keeps its length byte too.
  if (GetChar(out, kBbsTypeChar) != BbsType) {
    // Changing the type from '3' to 'G' writes length 1 at byte 2316 and 'G' at 2317.
    PutCountedString(out, kBbsType, kFlagCapacity, std::string(1, BbsType));
  }
  return out;
}

// The comparison is exact, so a lower-case 'g' or any other character leaves all three flags
// false.
BbsFlags DoorBbsFlags(const SystemConfig& config) {
  return {config.BbsType == '3', config.BbsType == '4', config.BbsType == 'G'};
}

BbsFlags SetupBbsFlags(const SystemConfig& config) {
  BbsFlags flags = DoorBbsFlags(config);
  if (!flags.Wildcat3 && !flags.Wildcat4 && !flags.Generic) flags.Wildcat3 = true;
  return flags;
}

std::optional<std::int32_t> TextNumber(std::string_view text) {
  // A field never filled in, such as MinimumSession in the defaults, therefore counts as 0 and not
  // as a bad number.
  if (text.empty()) return 0;
  return ParseInt32(text);
}

// Only the whole argument "3" or "4" is a type; "30" is taken as a directory. The change is made
// in memory and reaches the disk only if the caller saves this config.
void ApplyCommandLineOverride(SystemConfig& config, std::string_view argument) {
  if (argument == "3" || argument == "4") {
    config.BbsType = argument[0];
  } else {
    config.WildcatHome = FitCountedString(argument, kLongCapacity);
  }
}

SystemConfig LoadSystemConfig(const std::filesystem::path& directory,
                              FileProblemReporter& reporter) {
  return SystemConfig::Decode(
      LoadRequiredRecord(ConfigPath(directory), kSystemConfigSize, kDoorFatalName, reporter));
}

SystemConfig LoadSystemConfigForSetup(const std::filesystem::path& directory) {
  // Passing no initial record means a missing file is created empty, not filled with defaults. The
  // defaults returned below are written only by a later SaveSystemConfig.
  const auto record = LoadOrCreateRecord(ConfigPath(directory), kSystemConfigSize, std::nullopt);
  return record ? SystemConfig::Decode(*record) : SystemConfig::Defaults();
}

void SaveSystemConfig(const std::filesystem::path& directory, const SystemConfig& config) {
  // The array's size, 2574, also tells SaveRecordZero where the bytes to be kept begin.
  const auto record = config.Encode();
  SaveRecordZero(ConfigPath(directory), record);
}

}  // namespace paxly
