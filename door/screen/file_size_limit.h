#pragma once
// Test support: makes writes of this process past `bytes` in any one file fail (as on a full
// disk) instead of killing the process. Use inside a death-test child only.

#include <cstdint>

namespace paxly::testing {

void LimitFileSize(std::uint64_t bytes);

}  // namespace paxly::testing
