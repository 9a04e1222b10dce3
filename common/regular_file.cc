/*
 * Checks the type before opening; a failed type query counts as not regular instead of throwing.
 */
#include "common/regular_file.h"

namespace paxly {

std::optional<std::ifstream> OpenRegularFile(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  return in;
}

}  // namespace paxly
