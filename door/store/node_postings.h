#pragma once
// The node's receipt (home\receipt.n) and sysop notice (home\lastchg.n) between the visit
// that wrote them and their posting. A board that runs BATCHn.BAT after the door posts and
// deletes both; a Linux board runs none, so:
//
// - At the start of a visit, a receipt or notice still there is a batch nobody ran: both,
//   with the node's BATCHn.BAT, are moved whole into a new folder of the sysop's
//
//     UNPOSTED/                       owner-only (0700), in the door's directory
//       <node>-<yyyymmdd>-<hhmmss>/   one per node and time, "-2", "-3" ... when taken
//         receipt.n  lastchg.n  batchn.bat   as they were, under their own names
//
//   by rename, so each file is in its old place or its new one, never in neither. None of
//   it reaches the next caller. A BATCHn.BAT alone is not a leftover: the batch file does
//   not delete itself, and the next order writes it anew.
// - The visit keeps what it appended to the receipt itself, so the receipt it offers for
//   download is this visit's only, whatever the file holds.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace paxly {

class Calendar;
struct Store;

inline constexpr char kUnpostedFolder[] = "UNPOSTED";
// Folders for one node and second beyond this are not tried: something is wrong.
inline constexpr int kMaxFoldersPerSecond = 100;

struct PostingFiles {
  std::filesystem::path receipt;  // home\receipt.n
  std::filesystem::path notice;   // home\lastchg.n
  std::filesystem::path batch;    // batchn.bat in the door's directory
};

// The node's three files, each name matched case-insensitively where it exists.
PostingFiles NodePostingFiles(const Store& store);

// When the receipt or the notice exists: moves those of the three that exist into a new
// folder of `door_directory`/UNPOSTED named `node`-`stamp` (stamp "yyyymmdd-hhmmss") and
// returns it. Nothing to move: nullopt. Throws FileIoError naming the folder that could not
// be made or the file that could not be moved (the files before it are moved, it and the
// rest are where they were).
std::optional<std::filesystem::path> MoveToUnposted(const PostingFiles& files,
                                                    const std::filesystem::path& door_directory,
                                                    std::string_view node,
                                                    std::string_view stamp);

// "yyyymmdd-hhmmss" of the door's clock.
std::string UnpostedStamp(const Calendar& calendar);

// The caller's name as it may stand in a command line that posts the receipt (after "/T:"
// in the batch file, or in the delivery command's environment): upper case, trailing blanks
// removed, and only the characters no command interpreter reads as syntax (letters, digits,
// blank, ".", "-", "_", "'"); the rest are dropped.
std::string BatchSafeName(std::string_view user_name);

// At the start of a visit: the leftovers of the node moved away, and logged.
void PutAwayLeftovers(Store& store);

// Appends `block` to the node's receipt (or notice) and keeps it as this visit's. Like
// Store::RecordShared, a file that cannot take it is told to the sysop, naming `what`, and
// the visit goes on.
void AppendReceipt(Store& store, std::string_view block, std::string_view what);
void AppendNotice(Store& store, std::string_view block, std::string_view what);

// The visit's receipt as a file of its own for the download, owner-only, in the node's
// folder OUTBOX.n of the door's directory; returns its DOS path relative to the door's
// directory. RemoveReceiptCopy takes it away again.
std::string WriteReceiptCopy(const Store& store);
void RemoveReceiptCopy(const Store& store);

}  // namespace paxly
