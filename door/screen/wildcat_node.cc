#include "door/screen/wildcat_node.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_io_error.h"
#include "door/screen/date_time.h"
#include "door/screen/text_lines.h"

namespace paxly {
namespace {

constexpr std::string_view kDoorSysName = "door.sys";
constexpr std::string_view kUserInfoName = "USERINFO.DAT";
constexpr std::string_view kSysInfoName = "SYSINFO.DAT";
constexpr std::string_view kUserRecName = "USERREC.BIN";

// Node text files are a few hundred bytes; anything past this is not one, and reading it
// whole would let a damaged file exhaust memory.
constexpr std::size_t kMaxNodeTextFile = 1 << 20;
// USERREC.BIN in the node directory holds the one caller's 733-byte record; the door carries
// whatever follows it through a rewrite, so it must read all of it: a larger file is not one
// the BBS wrote for this visit and is refused rather than cut short.
constexpr std::size_t kMaxUserRecFile = 1 << 20;

[[noreturn]] void Fatal(FileProblemReporter& reporter, const std::string& file) {
  reporter.FatalFileError(file);
  throw FileIoError(file, "the visit could not be ended after a fatal file error");
}

std::string_view NodeFileName(char bbs_type) {
  return bbs_type == kWildcat3 ? kUserInfoName : kSysInfoName;
}

std::filesystem::path NodeFile(const NodeLocation& node, std::string_view name) {
  return FindInDirectory(node.directory, name);
}

// The file up to `limit` bytes (one more, to tell a file that is longer), or the fatal error
// naming `shown`.
std::string ReadUpTo(const std::filesystem::path& path, std::size_t limit,
                     FileProblemReporter& reporter, const std::string& shown) {
  OpenResult opened = SharedFile::Open(path, {Access::kRead, Sharing::kNone,
                                              Creation::kOpenExisting, NewFileMode::kDefault});
  if (opened.status != OpenStatus::kOpened) Fatal(reporter, shown);
  SharedFile& file = *opened.file;
  std::string text = file.ReadUpTo(0, limit);
  file.Close();
  return text;
}

std::vector<std::string> ReadLines(const NodeLocation& node, std::string_view name,
                                   FileProblemReporter& reporter) {
  // Lines past the limit count as missing.
  return TextFileLines(ReadUpTo(NodeFile(node, name), kMaxNodeTextFile, reporter,
                                ShownDosPath(node.directory_text + std::string(name))));
}

// Record 0 of USERREC.BIN and whatever follows it in the file.
std::string ReadUserRecFile(const NodeLocation& node, FileProblemReporter& reporter) {
  std::string bytes =
      ReadUpTo(NodeFile(node, kUserRecName), kMaxUserRecFile + 1, reporter, std::string(kUserRecName));
  // A file too short to hold the record is not one the BBS wrote completely.
  if (bytes.size() < kUserRecordSize || bytes.size() > kMaxUserRecFile) {
    Fatal(reporter, std::string(kUserRecName));
  }
  return bytes;
}

}  // namespace

NodeLocation LocateNode(std::string_view wildcat_home, std::string_view node_id, char bbs_type,
                        const EnvironmentLookup& environment,
                        const std::filesystem::path& working_directory) {
  NodeLocation node;
  node.directory_text = NodeDirectoryText(wildcat_home, node_id);
  node.directory = MapDosPath(node.directory_text, environment, working_directory);
  node.bbs_type = static_cast<char>(std::toupper(static_cast<unsigned char>(bbs_type)));
  return node;
}

NodeDoorSys ReadNodeDoorSys(const NodeLocation& node, NodeAccount& account,
                            FileProblemReporter& reporter) {
  NodeDoorSys info = ParseNodeDoorSys(ReadLines(node, kDoorSysName, reporter));
  if (node.bbs_type != kWildcat4) account.expiry_date = info.expiry_date;
  account.birth_date = info.birth_date;
  return info;
}

void ReadNodeFiles(const NodeLocation& node, NodeAccount& account, std::uint16_t today,
                   FileProblemReporter& reporter) {
  // A generic DOOR.SYS BBS has no node files.
  if (node.bbs_type != kWildcat3 && node.bbs_type != kWildcat4) return;
  account.lines = TakeNodeLines(ReadLines(node, NodeFileName(node.bbs_type), reporter));
  if (node.bbs_type == kWildcat3) {
    account.profile = account.Line(kUserInfoProfileLine);
  } else {
    std::string bytes = ReadUserRecFile(node, reporter);
    UserRecord::Bytes record;
    std::copy_n(bytes.begin(), kUserRecordSize, record.begin());
    account.user_record = UserRecord(record);
    account.expiry_date =
        SaneExpiryDate(FormatDate("mm/dd/yy", account.user_record->ExpiryDay()), today);
    account.profile = account.user_record->Profile();
  }
  account.short_profile = account.profile.substr(0, kShortProfileLength);
}

void WriteNodeFiles(const NodeLocation& node, const NodeAccount& account,
                    FileProblemReporter& reporter) {
  if (node.bbs_type != kWildcat3 && node.bbs_type != kWildcat4) return;
  // For 4.xx the user record file is read first, so that a missing one stops the write
  // before either file has changed.
  std::string user_rec;
  if (node.bbs_type == kWildcat4) {
    if (!account.user_record) Fatal(reporter, std::string(kUserRecName));
    user_rec = ReadUserRecFile(node, reporter);
    const UserRecord::Bytes& record = account.user_record->bytes();
    std::copy(record.begin(), record.end(), user_rec.begin());
  }
  std::string_view name = NodeFileName(node.bbs_type);
  try {
    RewriteFile(NodeFile(node, name), JoinNodeLines(account.lines));
  } catch (const FileIoError&) {
    Fatal(reporter, std::string(name));
  }
  if (node.bbs_type != kWildcat4) return;
  try {
    RewriteFile(NodeFile(node, kUserRecName), user_rec);
  } catch (const FileIoError&) {
    Fatal(reporter, std::string(kUserRecName));
  }
}

}  // namespace paxly
