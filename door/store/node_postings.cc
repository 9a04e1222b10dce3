/*
 * Carries a node's receipt and notice from the visit that appends to them until they are posted or
 * set aside. At the start of a visit, what the last one left is renamed into a folder of its own,
 * so the appends that follow begin on new files. An append that succeeds sets a flag in the
 * store's state, which the delivery step reads later. The receipt text is also gathered in memory,
 * and the copy for the download is written from there.
 */
#include "door/store/node_postings.h"

#include <system_error>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "door/screen/date_time.h"
#include "door/screen/text_utils.h"
#include "door/store/store.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

// Looks at the entry itself and not at what a link points to, so a dangling link still counts as
// there and is moved with the rest.
bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::string ReceiptName(const Store& store) { return "receipt." + store.state.NodeId; }

fs::path OutboxFolder(const Store& store) {
  return FindInDirectory(store.io.DoorDirectory(), "OUTBOX." + store.state.NodeId);
}

// Made when missing, owner-only when we make it. Throws FileIoError naming it.
void MakeOwnerOnlyFolder(const fs::path& folder) {
  std::error_code error;
  if (Exists(folder) && !fs::is_directory(folder, error)) {
    throw FileIoError(folder.string(), "a file stands where the folder should be");
  }
  // For a folder that already stands there this returns false with no error set, so its
  // permissions stay as they were.
  if (fs::create_directory(folder, error)) {
    fs::permissions(folder, fs::perms::owner_all, error);
  }
  if (error) throw FileIoError(folder.string(), error.message());
}

// A new folder of `parent` named `base`, "-2", "-3" ... added when that name is taken (by
// this node in the same second, or by anybody): nothing in it is ever overwritten.
fs::path NewOwnerOnlyFolder(const fs::path& parent, const std::string& base) {
  for (int n = 1; n <= kMaxFoldersPerSecond; ++n) {
    const fs::path folder = parent / (n == 1 ? base : base + "-" + std::to_string(n));
    std::error_code error;
    // True only when this call made the folder, so testing a name and claiming it are one step,
    // and two processes cannot both take it. A name held by another folder gives false without an
    // error and the next is tried: base, base-2, up to base-100. A real failure throws at once.
    if (fs::create_directory(folder, error)) {
      fs::permissions(folder, fs::perms::owner_all, error);
      if (error) throw FileIoError(folder.string(), error.message());
      return folder;
    }
    if (error) throw FileIoError(folder.string(), error.message());
  }
  throw FileIoError((parent / base).string(), "every name for this second is taken");
}

bool BatchSafe(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
         c == ' ' || c == '.' || c == '-' || c == '_' || c == '\'';
}

}  // namespace

std::string BatchSafeName(std::string_view user_name) {
  std::string safe;
  for (char c : UpperCase(TrimRight(user_name))) {
    if (BatchSafe(c)) safe += c;
  }
  // Dropping characters can bare a new trailing blank, hence the second trim: "Joe %" is "JOE "
  // after the loop and "JOE" here.
  return TrimRight(safe);
}

PostingFiles NodePostingFiles(const Store& store) {
  const std::string& home = store.records.system.WildcatHome;
  const std::string& node = store.state.NodeId;
  const fs::path& door = store.io.DoorDirectory();
  return {MapDosPath(home + "receipt." + node, store.Lookup(), door),
          MapDosPath(home + "lastchg." + node, store.Lookup(), door),
          FindInDirectory(door, "batch" + node + ".bat")};
}

std::optional<fs::path> MoveToUnposted(const PostingFiles& files, const fs::path& door_directory,
                                       std::string_view node, std::string_view stamp) {
  if (!Exists(files.receipt) && !Exists(files.notice)) return std::nullopt;
  const fs::path unposted = FindInDirectory(door_directory, kUnpostedFolder);
  MakeOwnerOnlyFolder(unposted);
  const fs::path folder =
      NewOwnerOnlyFolder(unposted, std::string(node) + "-" + std::string(stamp));
  for (const fs::path* file : {&files.receipt, &files.notice, &files.batch}) {
    if (!Exists(*file)) continue;
    std::error_code error;
    fs::rename(*file, folder / file->filename(), error);
    if (error) throw FileIoError(file->string(), "cannot be moved to " + folder.string() + ": " +
                                                     error.message());
  }
  return folder;
}

std::string UnpostedStamp(const Calendar& calendar) {
  const CalendarDate date = SplitDayNumber(calendar.TodayNumber());
  // Pads to two digits so that the stamp keeps its width and sorts by time: 5 January gives
  // "0105", not "15".
  auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(date.year) + two(date.month) + two(date.day) + "-" +
         calendar.FormatNow("hhmmss");
}

// Has to run before the visit's first append; later the files would hold this visit's blocks,
// which would be carried off too.
void PutAwayLeftovers(Store& store) {
  const std::optional<fs::path> folder =
      MoveToUnposted(NodePostingFiles(store), store.io.DoorDirectory(), store.state.NodeId,
                     UnpostedStamp(store.calendar));
  // The copy a download left when the visit was cut short is this node's, nobody else's.
  RemoveReceiptCopy(store);
  if (!folder) return;
  const std::string where = std::string(kUnpostedFolder) + "/" + folder->filename().string();
  store.Log("Unposted receipt and notice of node " + store.state.NodeId + " moved to " + where);
  store.io.LocalMessage(
      "\xFE The last receipt and notice of this node were never posted: moved to " + where);
}

void AppendReceipt(Store& store, std::string_view block, std::string_view what) {
  // The caller's download holds his own receipt even when the shared file could not take it.
  store.state.VisitReceipt += block;
  if (store.RecordShared(store.records.system.WildcatHome + ReceiptName(store), block, what)) {
    // Set only when the shared file took the block. PostingsOf hands the flag to the delivery,
    // which does nothing when neither flag is set.
    store.state.ReceiptWritten = true;
  }
}

void AppendNotice(Store& store, std::string_view block, std::string_view what) {
  if (store.RecordShared(store.records.system.WildcatHome + "lastchg." + store.state.NodeId,
                         block, what)) {
    store.state.NoticeWritten = true;
  }
}

std::string WriteReceiptCopy(const Store& store) {
  const fs::path folder = OutboxFolder(store);
  MakeOwnerOnlyFolder(folder);
  RewriteFile(FindInDirectory(folder, ReceiptName(store)), store.state.VisitReceipt,
              NewFileMode::kOwnerOnly);
  // For node 3 this is OUTBOX.3\receipt.3, joined with a backslash because the result is a DOS
  // path.
  return folder.filename().string() + "\\" + ReceiptName(store);
}

// The file goes first, since a folder with something in it cannot be removed. Errors are dropped,
// so PutAwayLeftovers can call this at each start whether or not a copy exists.
void RemoveReceiptCopy(const Store& store) {
  const fs::path folder = OutboxFolder(store);
  std::error_code ignored;
  fs::remove(FindInDirectory(folder, ReceiptName(store)), ignored);
  fs::remove(folder, ignored);  // only when empty
}

}  // namespace paxly
