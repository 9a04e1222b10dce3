#include "common/atomic_file.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "common/file_io_error.h"

namespace paxly {
namespace {

// Temporary names carry a random suffix; a clash with a leftover of a crashed run is retried
// with another suffix this many times before giving up.
constexpr int kMaxTemporaryNameTries = 64;

std::filesystem::path TemporaryName(const std::filesystem::path& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".tmp%06x", static_cast<unsigned>(random() & 0xFFFFFF));
  std::filesystem::path name = target;
  name += suffix;
  return name;
}

// Gives the temporary file the permissions of the file it will replace.
void CopyPermissions(const std::filesystem::path& target, const std::filesystem::path& temporary,
                     std::filesystem::perms permissions) {
  std::error_code error;
  std::filesystem::permissions(temporary, permissions, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw FileIoError(target.string(), "copy permissions: " + error.message());
  }
}

}  // namespace

AtomicFile AtomicFile::BeginAt(const std::filesystem::path& target,
                               const std::filesystem::path& temporary) {
  std::error_code error;
  const auto old_status = std::filesystem::status(target, error);
  const bool replacing = !error && std::filesystem::is_regular_file(old_status);
  OpenResult opened = SharedFile::Open(temporary, {Access::kReadWrite, Sharing::kDenyWrite,
                                                   Creation::kTruncate, NewFileMode::kOwnerOnly});
  if (opened.status == OpenStatus::kHeldByAnotherNode) {
    throw FileIoError(temporary.string(), "in use by another process with the same node id");
  }
  if (!opened.file) throw FileIoError(temporary.string(), "create: " + opened.reason);
  CopyPermissions(target, temporary,
                  replacing ? old_status.permissions()
                            : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return AtomicFile(target, temporary, std::move(*opened.file));
}

AtomicFile AtomicFile::Begin(const std::filesystem::path& target, NewFileMode new_file_mode) {
  std::error_code error;
  const auto old_status = std::filesystem::status(target, error);
  const bool replacing = !error && std::filesystem::is_regular_file(old_status);
  std::mt19937 random(std::random_device{}());
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.creation = Creation::kCreateNew;
  options.new_file_mode = replacing ? NewFileMode::kOwnerOnly : new_file_mode;
  OpenResult opened;
  std::filesystem::path temporary;
  for (int i = 0; i < kMaxTemporaryNameTries && !opened.file; ++i) {
    temporary = TemporaryName(target, random);
    opened = SharedFile::Open(temporary, options);
    if (!opened.file && std::filesystem::exists(temporary, error)) continue;
    if (!opened.file) break;
  }
  if (!opened.file) throw FileIoError(target.string(), "create temporary file: " + opened.reason);
  if (replacing) CopyPermissions(target, temporary, old_status.permissions());
  return AtomicFile(target, temporary, std::move(*opened.file));
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary,
                       SharedFile file)
    : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      file_(std::move(other.file_)),
      committed_(other.committed_) {
  other.file_.reset();
  other.committed_ = true;  // the moved-from object owns nothing to clean up
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void AtomicFile::Write(ConstByteSpan bytes) { file_->Append(bytes); }

void AtomicFile::Write(std::string_view text) { file_->Append(text); }

void AtomicFile::Commit() {
  file_->Sync();
  file_->Close();
  std::error_code error;
  std::filesystem::rename(temporary_, target_, error);
  if (error) throw FileIoError(target_.string(), "replace: " + error.message());
  committed_ = true;
  SyncDirectory(target_.parent_path());
}

void RewriteFile(const std::filesystem::path& target, ConstByteSpan contents,
                 NewFileMode new_file_mode) {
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

}  // namespace paxly
