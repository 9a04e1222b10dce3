#pragma once
// The sysop's delivery command, for boards that run no BATCHn.BAT: after each visit that
// wrote the node's receipt or notice, once the caller's line is closed, the program named in
// PAXLY_POST_COMMAND posts or mails them, as the batch file's POSTMSTR lines would, and the
// door then removes them, as its DEL lines would.
//
// The program is started by path with no arguments and no shell in between; whatever the
// caller typed reaches it only as the value of a variable. It gets the door's environment
// and
//
//   PAXLY_RECEIPT, PAXLY_NOTICE  the full paths of the receipt and the notice (each set only
//                                when the visit wrote that file)
//   PAXLY_CALLER                 the caller's name as the batch file writes it (BatchSafeName)
//   PAXLY_NODE                   the node id
//   PAXLY_RECEIPT_CONFERENCE, PAXLY_NOTICE_CONFERENCE   SYSTEM.CFG's conferences ("N": none)
//   PAXLY_NOTICE_TO              who the notice is for: LastchgName, else the sysop
//
// Its standard input is /dev/null; its standard output and error come to the door, which
// passes the first lines on as console messages (never to the caller) and drains the rest.
// It runs in a process group of its own and is stopped (SIGTERM, then SIGKILL) with
// everything it started once kPostCommandLimit has passed. Exit status 0: delivered, the
// files are removed. Anything else (a failure, a signal, a program that cannot be started):
// the files are moved to the sysop's UNPOSTED folder (node_postings.h) and the failure is
// logged. The door's own exit status stays what the visit made it.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "door/store/node_postings.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace paxly {

class DoorIo;
class DoorServices;
class Calendar;

inline constexpr char kPostCommandVariable[] = "PAXLY_POST_COMMAND";
// Longer than a mail or a message post takes; the BBS waits for the door this long at most.
inline constexpr std::chrono::milliseconds kPostCommandLimit{30000};
// What of the command's output reaches the console: enough to see why it failed, not
// enough for a runaway program to flood the sysop's log.
inline constexpr std::size_t kMaxPostOutputLines = 20;
inline constexpr std::size_t kMaxPostOutputLineLength = 200;

// What a visit leaves for the delivery, taken from the visit before it ends.
struct VisitPostings {
  bool receipt = false;  // the visit wrote the receipt
  bool notice = false;   // ... the notice
  PostingFiles files;
  std::filesystem::path door_directory;
  std::string node;
  std::string caller;  // BatchSafeName of the caller's name
  std::string receipt_conference;
  std::string notice_conference;
  std::string notice_to;
};

VisitPostings PostingsOf(const Store& store);

// The command's environment: `door_environment` and the variables above.
Environment PostCommandEnvironment(const Environment& door_environment,
                                   const VisitPostings& postings);

struct PostCommandRun {
  ProcessStatus status;
  bool timed_out = false;
  std::vector<std::string> output;  // at most kMaxPostOutputLines, each cut to its length
};

// Runs `command` with `environment` as described above and waits at most `limit`; a
// SIGTERM of the door (`signals`) stops it too.
PostCommandRun RunPostCommand(const std::string& command, const Environment& environment,
                              std::chrono::milliseconds limit, const SignalFlags* signals);

// The whole step after a visit: nothing when the visit wrote neither file or no command is
// set (the board's batch file, or the next visit, takes care of them). Throws FileIoError
// when the files can be neither removed nor moved.
void DeliverPostings(DoorIo& io, DoorServices& services, const Calendar& calendar,
                     const VisitPostings& postings, const SignalFlags* signals);

}  // namespace paxly
