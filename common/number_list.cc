#include "common/number_list.h"

#include <array>
#include <fstream>

#include "common/atomic_file.h"
#include "common/file_io_error.h"

namespace paxly {
namespace {

constexpr std::size_t kCountChunk = 64 * 1024;

std::string_view WithoutLineEnd(std::string_view segment) {
  if (!segment.empty() && segment.back() == '\r') segment.remove_suffix(1);
  return segment;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<std::string> SplitListLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(WithoutLineEnd(text));
      break;
    }
    lines.emplace_back(WithoutLineEnd(text.substr(0, end)));
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::int32_t CountNumbers(const std::filesystem::path& file) {
  std::error_code ignored;
  // A FIFO by that name would hold the open until someone wrote to it.
  if (!std::filesystem::is_regular_file(file, ignored)) return 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  std::int64_t lines = 0;
  bool open_line = false;  // bytes seen since the last LF
  std::array<char, kCountChunk> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        ++lines;
        open_line = false;
      } else {
        open_line = true;
      }
    }
  }
  if (open_line) ++lines;
  return static_cast<std::int32_t>(std::min<std::int64_t>(lines, INT32_MAX));
}

bool ListLineHolds(std::string_view line, std::string_view code) {
  if (line.size() != code.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (AsciiUpper(line[i]) != code[i]) return false;
  }
  return true;
}

ListWithoutCode RemoveCode(std::string_view list_text, std::string_view code) {
  ListWithoutCode result;
  for (const std::string& line : SplitListLines(list_text)) {
    if (ListLineHolds(line, code)) {
      result.found = true;
      continue;
    }
    result.text += line;
    result.text += "\r\n";
    ++result.lines_written;
  }
  return result;
}

std::optional<std::int32_t> RemoveCodeFromList(SharedFile& list, std::string_view code) {
  if (list.Size() > kMaxNumberListBytes) {
    throw FileIoError(list.path().string(), "larger than " +
                                                std::to_string(kMaxNumberListBytes) +
                                                " bytes: not a list of codes");
  }
  const ListWithoutCode rest = RemoveCode(list.ReadRest(0), code);
  if (!rest.found) return std::nullopt;
  RewriteFile(list.path(), rest.text);
  return rest.lines_written;
}

std::optional<std::int32_t> TakeCodeFromList(const std::filesystem::path& list,
                                             std::string_view code,
                                             FileProblemReporter& reporter, WaitClock& clock,
                                             LockRetryPolicy policy) {
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = Sharing::kDenyWrite;
  RetryResult opened = OpenWithRetry(list, options, policy, reporter, clock);
  if (opened.outcome != RetryOutcome::kOpened) return std::nullopt;
  SharedFile& file = *opened.last.file;
  const std::optional<std::int32_t> written = RemoveCodeFromList(file, code);
  file.Close();
  return written;
}

}  // namespace paxly
