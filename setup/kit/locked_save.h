#pragma once
// Saving a file that running doors read: the save waits for the file's exclusive lock (the
// door's readers hold the shared one while they read), showing the lock retry counter, and
// the save itself replaces the file in one step. A file still busy after the wait is not
// saved, and the sysop is told so; nothing is lost, the editor stays open.

#include <filesystem>
#include <functional>
#include <string_view>

#include "setup/kit/kit.h"

namespace paxly::setup {

// `name` is the file's name in `directory` (matched case-insensitively). True when `save`
// ran; `save` throws FileIoError on a failed write.
bool SaveUnderLock(Kit& kit, const std::filesystem::path& directory, std::string_view name,
                   const std::function<void()>& save, LockRetryPolicy policy = {});

}  // namespace paxly::setup
