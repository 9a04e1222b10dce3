#pragma once
// Reading and writing the caller's account files in the Wildcat! node work directory (the
// layouts are in node_account.h and user_record.h). A missing or unopenable file ends the
// visit through the reporter's FatalFileError; node files belong to one node and are read
// without a lock. A rewrite goes to a temporary file in the node directory that is renamed
// over the old one, so a crash or a full disk never leaves the caller's account file empty.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/dos_path.h"
#include "common/shared_file.h"
#include "door/screen/node_account.h"

namespace paxly {

// The BBS kinds of SYSTEM.CFG's BbsType.
inline constexpr char kWildcat3 = '3';
inline constexpr char kWildcat4 = '4';
inline constexpr char kGenericBbs = 'G';

struct NodeLocation {
  std::string directory_text;       // as the BBS writes it: "C:\WC\wcwork\node12\"
  std::filesystem::path directory;  // the same on this system
  char bbs_type = kGenericBbs;
};

NodeLocation LocateNode(std::string_view wildcat_home, std::string_view node_id, char bbs_type,
                        const EnvironmentLookup& environment,
                        const std::filesystem::path& working_directory = ".");

// The node's door.sys (graphics mode, expiry, birth date). For every BBS kind but Wildcat
// 4.xx the expiry date and the birth date go into `account`; for 4.xx only the birth date
// (its expiry comes from the user record).
NodeDoorSys ReadNodeDoorSys(const NodeLocation& node, NodeAccount& account,
                            FileProblemReporter& reporter);

// USERINFO.DAT (3.xx), or SYSINFO.DAT and USERREC.BIN (4.xx), into `account`. `today` is the
// day number used to replace an expiry date that makes no sense.
void ReadNodeFiles(const NodeLocation& node, NodeAccount& account, std::uint16_t today,
                   FileProblemReporter& reporter);

// Writes the 19 node lines (and for 4.xx the user record) back; nothing for a generic BBS.
void WriteNodeFiles(const NodeLocation& node, const NodeAccount& account,
                    FileProblemReporter& reporter);

}  // namespace paxly
