/*
 * Begin and BeginAt resolve the links of a target, open a temporary file, give it the mode it is
 * to end with and hand back an AtomicFile that holds it. Write appends to that temporary, and both
 * commits run FlushAndClose before PutInPlace, so the old name is not touched until the new data
 * is flushed. The committed_ flag steers the destructor: while it is false, the temporary is
 * deleted. The commit's flushes, link and rename go through a ReplaceSteps object, so their order
 * can be observed from outside.
 */
#include "common/atomic_file.h"

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_io_error.h"
#include "common/file_owner.h"

namespace paxly {
namespace {

// Temporary names carry a random suffix; a clash with a leftover of a crashed run is retried
// with another suffix this many times before giving up.
constexpr int kMaxTemporaryNameTries = 64;
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::size_t kTemporarySuffixDigits = 6;
// The system gives up on a path after this many links too (ELOOP); a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

// The mask keeps 24 bits, so "%06x" gives exactly the six digits that IsTemporaryOf expects:
// 0xA1B2C becomes "0a1b2c". The mark and suffix are appended to the last name of the path, which
// keeps the temporary in the target's directory.
std::filesystem::path TemporaryName(const std::filesystem::path& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
  std::filesystem::path name = target;
  name += std::string(kTemporaryMark) + suffix;
  return name;
}

bool IsTemporaryOf(const std::string& name, const std::string& target_name) {
  // The length is compared first, which keeps the compares and the digit loop below inside the
  // name. For "codes.dat" a match has 9 + 4 + 6 = 19 characters, as "codes.dat.tmp0a1b2c" does.
  if (name.size() != target_name.size() + kTemporaryMark.size() + kTemporarySuffixDigits ||
      name.compare(0, target_name.size(), target_name) != 0 ||
      name.compare(target_name.size(), kTemporaryMark.size(), kTemporaryMark) != 0) {
    return false;
  }
  for (std::size_t i = name.size() - kTemporarySuffixDigits; i < name.size(); ++i) {
    // The cast matters for names with bytes above 127: isxdigit is undefined for a negative char.
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// Where hard links are not to be had (or the old file lies behind a link on another file
// system), the kept file is a flushed copy.
bool LinksUnsupported(const std::error_code& error) {
  // The last two can occur even where hard links work: the file may have reached its limit of
  // links, or `keep` may lie on another file system. An existing `keep` is not in this list, so it
  // stays an error.
  return error == std::errc::operation_not_permitted || error == std::errc::not_supported ||
         error == std::errc::operation_not_supported || error == std::errc::too_many_links ||
         error == std::errc::cross_device_link;
}

// Runs before an AtomicFile exists whose destructor could clean up, so on failure it removes the
// temporary itself. `target` only names the file in the error.
void SetPermissions(const std::filesystem::path& target, const std::filesystem::path& temporary,
                    std::filesystem::perms permissions) {
  std::error_code error;
  std::filesystem::permissions(temporary, permissions, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw FileIoError(target.string(), "copy permissions: " + error.message());
  }
}

// Gives the temporary file the owner, group and permissions of the file it will replace. The
// owner goes first: a change of owner may clear set-id bits that the mode then puts back.
void CopyOwnerAndPermissions(const std::filesystem::path& target,
                             const std::filesystem::path& old_file,
                             const std::filesystem::path& temporary,
                             std::filesystem::perms permissions) {
  // When no ownership can be told for the old file, only its mode is carried over.
  if (const std::optional<FileOwnership> owner = OwnershipOf(old_file)) {
    GiveOwnership(temporary, *owner);
  }
  SetPermissions(target, temporary, permissions);
}

}  // namespace

std::filesystem::path FileBehindLinks(const std::filesystem::path& name) {
  std::filesystem::path file = name;
  for (int hops = 0;; ++hops) {
    std::error_code error;
    // symlink_status looks at the name itself, not at what it leads to. A missing file is no link
    // either, so a dangling link yields the path it points to, and the rewrite creates that file.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
    // Tested only after the name proved to be a link, so a chain of 40 links still resolves and
    // the 41st link throws.
    if (hops == kMaxLinkHops) throw FileIoError(name.string(), "too many levels of links");
    const std::filesystem::path link = std::filesystem::read_symlink(file, error);
    if (error) throw FileIoError(name.string(), "read link: " + error.message());
    // With door/CODES.DAT holding "../shared/codes.dat" the next name is door/../shared/codes.dat;
    // the path is not normalized.
    file = link.is_absolute() ? link : file.parent_path() / link;
  }
}

void ReplaceSteps::SyncFile(SharedFile& file) { file.Sync(); }

void ReplaceSteps::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::error_code& error) {
  std::filesystem::rename(from, to, error);
}

void ReplaceSteps::Link(const std::filesystem::path& existing, const std::filesystem::path& name,
                        std::error_code& error) {
  std::filesystem::create_hard_link(existing, name, error);
}

void ReplaceSteps::SyncDirectory(const std::filesystem::path& directory) {
  // The qualifier picks the free function; without it the member would call itself without end.
  paxly::SyncDirectory(directory);
}

ReplaceSteps& SystemReplaceSteps() {
  static ReplaceSteps steps;
  return steps;
}

AtomicFile AtomicFile::BeginAt(const std::filesystem::path& target,
                               const std::filesystem::path& temporary,
                               ReplaceSteps& steps) {
  const std::filesystem::path replaced = FileBehindLinks(target);
  // Only the file name of `temporary` is kept when links were followed. Otherwise the path is used
  // as given, so the caller must choose one on the target's file system for the rename to work.
  const std::filesystem::path temporary_there =
      replaced == target ? temporary : replaced.parent_path() / temporary.filename();
  std::error_code error;
  const auto old_status = std::filesystem::status(replaced, error);
  const bool replacing = !error && std::filesystem::is_regular_file(old_status);
  OpenResult opened = SharedFile::Open(temporary_there, {Access::kReadWrite, Sharing::kDenyWrite,
                                                   Creation::kTruncate, NewFileMode::kOwnerOnly});
  if (opened.status == OpenStatus::kHeldByAnotherNode) {
    throw FileIoError(temporary_there.string(), "in use by another process with the same node id");
  }
  if (!opened.file) throw FileIoError(temporary_there.string(), "create: " + opened.reason);
  if (replacing) {
    CopyOwnerAndPermissions(target, replaced, temporary_there, old_status.permissions());
  } else {
    // Set explicitly, so that the final mode does not depend on whether the temporary was new or a
    // leftover with a mode of its own.
    SetPermissions(target, temporary_there,
                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  return AtomicFile(target, replaced, temporary_there, std::move(*opened.file), steps);
}

AtomicFile AtomicFile::Begin(const std::filesystem::path& target, NewFileMode new_file_mode,
                             ReplaceSteps& steps) {
  const std::filesystem::path replaced = FileBehindLinks(target);
  std::error_code error;
  const auto old_status = std::filesystem::status(replaced, error);
  const bool replacing = !error && std::filesystem::is_regular_file(old_status);
  std::mt19937 random(std::random_device{}());
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.creation = Creation::kCreateNew;
  // When a file is being replaced, the temporary starts owner-only and gets the old file's mode
  // below, before anything is written to it.
  options.new_file_mode = replacing ? NewFileMode::kOwnerOnly : new_file_mode;
  OpenResult opened;
  std::filesystem::path temporary;
  for (int i = 0; i < kMaxTemporaryNameTries && !opened.file; ++i) {
    temporary = TemporaryName(replaced, random);
    opened = SharedFile::Open(temporary, options);
    // A file under this name means a clash, so another suffix is tried. If nothing is there, the
    // failure has another cause, such as a missing directory, and a new name would not help.
    if (!opened.file && std::filesystem::exists(temporary, error)) continue;
    if (!opened.file) break;
  }
  if (!opened.file) throw FileIoError(target.string(), "create temporary file: " + opened.reason);
  if (replacing) CopyOwnerAndPermissions(target, replaced, temporary, old_status.permissions());
  return AtomicFile(target, replaced, temporary, std::move(*opened.file), steps);
}

// Keeps the address of `steps`, so an object passed in by the caller must outlive the AtomicFile.
AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path replaced,
                       std::filesystem::path temporary, SharedFile file, ReplaceSteps& steps)
    : target_(std::move(target)),
      replaced_(std::move(replaced)),
      temporary_(std::move(temporary)),
      file_(std::move(file)),
      steps_(&steps) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      replaced_(std::move(other.replaced_)),
      temporary_(std::move(other.temporary_)),
      file_(std::move(other.file_)),
      steps_(other.steps_),
      committed_(other.committed_) {
  // Moving from an optional leaves it engaged, so it is emptied here explicitly.
  other.file_.reset();
  other.committed_ = true;  // the moved-from object owns nothing to clean up
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  // The file is closed before its name is removed, as some systems refuse to delete an open file.
  // A failed removal is ignored because a destructor must not throw.
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void AtomicFile::Write(ConstByteSpan bytes) { file_->Append(bytes); }

void AtomicFile::Write(std::string_view text) { file_->Append(text); }

void AtomicFile::StartWriteback() { file_->StartWriteback(); }

// Nothing may be written after this. If the flush throws, committed_ is still false and the
// destructor discards the temporary.
void AtomicFile::FlushAndClose() {
  steps_->SyncFile(*file_);
  file_->Close();
}

void AtomicFile::PutInPlace() {
  std::error_code error;
  steps_->Rename(temporary_, replaced_, error);
  if (error) throw FileIoError(target_.string(), "replace: " + error.message());
  // Set between the rename and the directory flush: the temporary's name is gone by now, so if the
  // flush throws, the destructor must not delete whatever has that name. The target then already
  // has the new contents.
  committed_ = true;
  steps_->SyncDirectory(replaced_.parent_path());
}

void AtomicFile::Commit() {
  FlushAndClose();
  PutInPlace();
}

void AtomicFile::CommitKeepingOld(const std::filesystem::path& keep) {
  FlushAndClose();
  std::error_code error;
  steps_->Link(replaced_, keep, error);
  if (error && LinksUnsupported(error)) {
    error.clear();
    // With copy_options::none an existing `keep` is an error, just as it is for the hard link.
    std::filesystem::copy_file(replaced_, keep, std::filesystem::copy_options::none, error);
    if (!error) {
      // The copy is opened again only to flush it, so that the old contents are on disk before the
      // rename takes them from the target's name.
      OpenResult copy = SharedFile::Open(keep, OpenOptions{Access::kRead});
      if (!copy.file) throw FileIoError(keep.string(), "open the copy: " + copy.reason);
      steps_->SyncFile(*copy.file);
    }
  }
  if (error) {
    throw FileIoError(target_.string(), "keep as " + keep.filename().string() + ": " +
                                            error.message());
  }
  PutInPlace();
}

void RewriteFile(const std::filesystem::path& target, ConstByteSpan contents,
                 NewFileMode new_file_mode) {
  // If Write or Commit throws, leaving the scope destroys `file` uncommitted, which removes the
  // temporary.
  AtomicFile file = AtomicFile::Begin(target, new_file_mode);
  file.Write(contents);
  file.Commit();
}

void RewriteFile(const std::filesystem::path& target, std::string_view contents,
                 NewFileMode new_file_mode) {
  AtomicFile file = AtomicFile::Begin(target, new_file_mode);
  file.Write(contents);
  file.Commit();
}

void RemoveLeftoverTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path file = FileBehindLinks(target);
  const std::filesystem::path directory =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  const std::string target_name = file.filename().string();
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  if (error) throw FileIoError(directory.string(), "list: " + error.message());
  // Names are gathered first and removed afterwards, since it is unspecified whether a running
  // directory iteration notices removals. Fixed names given to BeginAt do not match the pattern
  // and stay.
  std::vector<std::filesystem::path> leftovers;
  for (const auto& entry : entries) {
    if (IsTemporaryOf(entry.path().filename().string(), target_name)) {
      leftovers.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& leftover : leftovers) {
    std::filesystem::remove(leftover, error);
    if (error) throw FileIoError(leftover.string(), "remove: " + error.message());
  }
}

}  // namespace paxly
