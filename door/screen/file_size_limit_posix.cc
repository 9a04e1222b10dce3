#include "door/screen/file_size_limit.h"

#include <signal.h>
#include <sys/resource.h>

namespace paxly::testing {

void LimitFileSize(std::uint64_t bytes) {
  // Without this the kernel ends the process with SIGXFSZ rather than failing the write.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace paxly::testing
