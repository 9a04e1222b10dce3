#include "door/record/batch_file.h"

#include "common/dos_path.h"
#include "common/shared_file.h"
#include "door/screen/text_utils.h"
#include "door/store/store.h"

namespace paxly {
namespace {

// The door's directory as the batch's last line goes back to it: in DOS form when it lies on
// the mapped drive of the Wildcat home the batch changed to (a DOS board runs the batch),
// else the Linux path without a trailing "/".
std::string ReturnDirectory(const std::filesystem::path& directory, std::string_view home,
                            const EnvironmentLookup& environment) {
  if (home.size() >= 2 && home[1] == ':') {
    if (auto dos = DosFormOf(directory, home[0], environment)) return *dos;
  }
  std::string text = std::filesystem::absolute(directory).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string BatchFileName(std::string_view node_id) {
  return "batch" + std::string(node_id) + ".bat";
}

std::string BatchFileText(const BatchFileFacts& f) {
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  const std::string& home = f.wildcat_home;
  if (home.find(':') != std::string::npos) line(home.substr(0, 2));
  // The last character is cut without a look at it, so a non-empty home must end in "\": "C:\WC\"
  // gives "cd C:\WC".
  line("cd " + (home.empty() ? home : home.substr(0, home.size() - 1)));
  const std::string lastchg_name = TrimRight(f.lastchg_name);
  if (f.receipt_conference != kNoConference) {
    line("POSTMSTR /I:RECEIPT." + f.node_id + " /C:" + f.receipt_conference +
         " /T:" + BatchSafeName(f.user_name) + " /F:" + lastchg_name +
         " /S:Your Receipt /P /X");
  }
  if (f.lastchg_conference != kNoConference) {
    // The name is already trimmed, so one made only of blanks also falls back to the sysop.
    const std::string to =
        lastchg_name.empty() ? UpperCase(TrimRight(f.sysop_name)) : lastchg_name;
    line("POSTMSTR /I:LASTCHG." + f.node_id + " /C:" + f.lastchg_conference + " /T:" + to +
         " /F:Paxly /S:New Charge /P /X");
  }
  line("DEL LASTCHG." + f.node_id);
  line("DEL RECEIPT." + f.node_id);
  line("CD " + f.return_directory);
  return text;
}

void WriteBatchFile(Store& store) {
  const std::string& node = store.state.NodeId;
  store.Log("Created BATCH" + node + ".BAT");
  const SystemConfig& system = store.records.system;
  const std::filesystem::path directory = store.io.DoorDirectory();
  BatchFileFacts facts{node,
                       system.WildcatHome,
                       system.ReceiptConference,
                       system.LastchgConference,
                       store.io.Caller().UserName,
                       store.records.preferences.LastchgName,
                       system.SysopName,
                       ReturnDirectory(directory, system.WildcatHome,
                                       [&store](const std::string& name) {
                                         return store.io.LookupEnv(name);
                                       })};
  const std::string name = BatchFileName(node);
  OpenResult opened = SharedFile::Open(
      FindInDirectory(directory, name),
      {Access::kReadWrite, Sharing::kNone, Creation::kTruncate, NewFileMode::kOwnerOnly});
  if (opened.status != OpenStatus::kOpened) store.services.FatalFileError(name);
  opened.file->Append(BatchFileText(facts));
  opened.file->Close();
}

}  // namespace paxly
