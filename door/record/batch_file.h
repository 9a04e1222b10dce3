#pragma once
// BATCHn.BAT: the commands the BBS runs after the door to post the node's receipt and sysop
// notice as messages (through its POSTMSTR poster) and then delete both files. The door only
// writes the file; it never runs it. The file holds the commands of the last order or code
// redemption only.
//
//   [X:]                                   the drive of WildcatHome, when it has one
//   cd <WildcatHome without its last "\">
//   POSTMSTR /I:RECEIPT.n /C:<conf> /T:<CALLER> /F:<LastchgName> /S:Your Receipt /P /X
//   POSTMSTR /I:LASTCHG.n /C:<conf> /T:<LastchgName or SYSOP> /F:Paxly /S:New Charge /P /X
//   DEL LASTCHG.n
//   DEL RECEIPT.n
//   CD <the door's directory>
//
// A POSTMSTR line is left out when its conference is "N". Lines end in CR LF.

#include <string>
#include <string_view>

#include "door/store/node_postings.h"  // BatchSafeName

namespace paxly {

struct Store;

inline constexpr char kNoConference[] = "N";

struct BatchFileFacts {
  std::string node_id;
  std::string wildcat_home;        // DOS text, ends with "\"
  std::string receipt_conference;  // "N": the receipt is not posted
  std::string lastchg_conference;  // "N": the notice is not posted
  std::string user_name;           // the caller's name as the BBS gave it
  std::string lastchg_name;        // who receives the notice; empty: the sysop
  std::string sysop_name;
  std::string return_directory;    // where the batch goes back to when it is done
};

// The whole file, lines ended in CR LF.
std::string BatchFileText(const BatchFileFacts& facts);

// "batch" + node id + ".bat".
std::string BatchFileName(std::string_view node_id);

// Logs "Created BATCHn.BAT" and (re)writes the file in the door's directory for the caller
// of `store`, owner-only when new. A file that cannot be created is the fatal file error.
void WriteBatchFile(Store& store);

}  // namespace paxly
