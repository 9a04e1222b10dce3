#pragma once
// Rewriting a whole file so that a crash leaves the old file or the new one, never neither:
// the new contents go to a temporary file in the same directory, which is flushed to disk
// and then renamed over the old file in one step. The rewritten file keeps the old file's
// owner, group and permissions; a file that did not exist gets the mode the caller asks for.
//
// A name that is a symbolic link (sysops link files that several stores share) is not
// replaced by a plain file: the rewrite replaces the file the link leads to, with the
// temporary beside that file, so the rename stays within one directory and every link to the
// file sees the new contents.
//
// The order of the replace is what makes it safe: the temporary's data reaches the disk
// before the rename (else a crash after the rename can leave the name on an empty file), and
// the directory is flushed after it (else the rename itself may be lost).

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

// The steps that put a finished temporary in place. The real ones call the system; a test
// hands in its own to see their order.
class ReplaceSteps {
 public:
  virtual ~ReplaceSteps() = default;
  virtual void SyncFile(SharedFile& file);
  // The std::filesystem calls, reporting through `error`.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::error_code& error);
  virtual void Link(const std::filesystem::path& existing, const std::filesystem::path& name,
                    std::error_code& error);
  virtual void SyncDirectory(const std::filesystem::path& directory);
};

// The steps of the system; they hold no state.
ReplaceSteps& SystemReplaceSteps();

// The file that `name` leads to after its symbolic links, or `name` itself when it is no
// link (or does not exist). A relative link counts from the link's own directory. Throws
// FileIoError for a chain of links that never ends.
std::filesystem::path FileBehindLinks(const std::filesystem::path& name);

class AtomicFile {
 public:
  // Starts a rewrite of `target`. Throws FileIoError when the temporary file cannot be made.
  static AtomicFile Begin(const std::filesystem::path& target,
                          NewFileMode new_file_mode = NewFileMode::kDefault,
                          ReplaceSteps& steps = SystemReplaceSteps());
  // The same through a fixed temporary name (a node's own work file, "work7.$$$"): created,
  // or a leftover of a crash cut to nothing, and held with the exclusive node lock while it
  // is written, so another process using the same name is refused (FileIoError) instead of
  // mixed in. A target that did not exist gets an owner-only file. When `target` is a link
  // into another directory, the temporary of that name is made in that directory.
  static AtomicFile BeginAt(const std::filesystem::path& target,
                            const std::filesystem::path& temporary,
                            ReplaceSteps& steps = SystemReplaceSteps());

  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();  // without Commit() the temporary file is removed and the target untouched

  void Write(ConstByteSpan bytes);
  void Write(std::string_view text);
  // Starts the flush of what was written so far (SharedFile::StartWriteback), so that a
  // long rewrite's data goes to the disk while the rest is made and Commit() waits less.
  void StartWriteback();
  // Flushes, renames over the target and flushes the directory. Throws FileIoError.
  void Commit();
  // The same, but the old target is kept under the name `keep` (which must not exist yet):
  // the old file gets that second name first, so the target's name never goes missing. A
  // crash leaves the old file under the target's name (and maybe `keep` too), or the new one
  // with the old under `keep`. On a file system without hard links the old file is copied to
  // `keep` instead. Throws FileIoError naming the target.
  void CommitKeepingOld(const std::filesystem::path& keep);

  const std::filesystem::path& target() const { return target_; }
  // The file the rename replaces: the target, or the file its links lead to.
  const std::filesystem::path& replaced() const { return replaced_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  AtomicFile(std::filesystem::path target, std::filesystem::path replaced,
             std::filesystem::path temporary, SharedFile file, ReplaceSteps& steps);
  void FlushAndClose();
  void PutInPlace();

  std::filesystem::path target_;
  std::filesystem::path replaced_;
  std::filesystem::path temporary_;
  std::optional<SharedFile> file_;
  ReplaceSteps* steps_;
  bool committed_ = false;
};

// Removes what rewrites of `target` that never finished left behind (a program killed while
// it wrote), beside the file its links lead to. Only for a program that knows no other one is rewriting `target` at the moment,
// such as the upgrade, which runs before the door uses its files.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

// The whole rewrite in one call.
void RewriteFile(const std::filesystem::path& target, ConstByteSpan contents,
                 NewFileMode new_file_mode = NewFileMode::kDefault);
void RewriteFile(const std::filesystem::path& target, std::string_view contents,
                 NewFileMode new_file_mode = NewFileMode::kDefault);

}  // namespace paxly
