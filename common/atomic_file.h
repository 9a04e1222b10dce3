#pragma once
// Rewriting a whole file so that a crash leaves the old file or the new one, never neither:
// the new contents go to a temporary file in the same directory, which is flushed to disk
// and then renamed over the old file in one step. The rewritten file keeps the old file's
// permissions; a file that did not exist gets the mode the caller asks for.

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

class AtomicFile {
 public:
  // Starts a rewrite of `target`. Throws FileIoError when the temporary file cannot be made.
  static AtomicFile Begin(const std::filesystem::path& target,
                          NewFileMode new_file_mode = NewFileMode::kDefault);
  // The same through a fixed temporary name (a node's own work file, "work7.$$$"): created,
  // or a leftover of a crash cut to nothing, and held with the exclusive node lock while it
  // is written, so another process using the same name is refused (FileIoError) instead of
  // mixed in. A target that did not exist gets an owner-only file.
  static AtomicFile BeginAt(const std::filesystem::path& target,
                            const std::filesystem::path& temporary);

  AtomicFile(AtomicFile&&) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();  // without Commit() the temporary file is removed and the target untouched

  void Write(ConstByteSpan bytes);
  void Write(std::string_view text);
  // Flushes, renames over the target and flushes the directory. Throws FileIoError.
  void Commit();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  AtomicFile(std::filesystem::path target, std::filesystem::path temporary, SharedFile file);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::optional<SharedFile> file_;
  bool committed_ = false;
};

// The whole rewrite in one call.
void RewriteFile(const std::filesystem::path& target, ConstByteSpan contents,
                 NewFileMode new_file_mode = NewFileMode::kDefault);
void RewriteFile(const std::filesystem::path& target, std::string_view contents,
                 NewFileMode new_file_mode = NewFileMode::kDefault);

}  // namespace paxly
