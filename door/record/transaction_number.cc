/*
 * Turns a moment, a count of seconds, into a transaction number that several nodes can draw from
 * one shared file. The file holds the last moment issued; a draw reads it, takes the later of the
 * clock and that moment plus one, writes the result back and formats it. A failure on the file
 * falls back to the clock alone, so the caller gets a number either way.
 */
#include "door/record/transaction_number.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "door/screen/text_lines.h"

namespace paxly {
namespace {

// The file holds one number; anything longer is not one of ours.
constexpr std::size_t kMaxTransactionFile = 64;

// Holds for 0 to 99 only: 7 gives "07", while 100 would give ':' as its first character.
std::string TwoDigits(std::int64_t value) {
  return std::string(1, static_cast<char>('0' + value / 10)) +
         static_cast<char>('0' + value % 10);
}

// The whole first line must be a non-negative number. An empty file, "12x" or "-5" counts as no
// last moment, and the clock then decides.
std::optional<std::int64_t> ReadMoment(const SharedFile& file) {
  const std::vector<std::string> lines = TextFileLines(file.ReadUpTo(0, kMaxTransactionFile));
  if (lines.empty()) return std::nullopt;
  std::int64_t moment = 0;
  const std::string& text = lines[0];
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), moment);
  if (error != std::errc() || end != text.data() + text.size() || moment < 0) return std::nullopt;
  return moment;
}

}  // namespace

// Day number, then HHMMSS: second 36000 of day 46376 gives "46376100000". The zero padding keeps
// the time six digits wide, so different moments cannot share a number.
std::string FormatTransactionNumber(std::int64_t moment) {
  const std::int64_t day = moment / kSecondsPerDay;
  const std::int64_t second = moment % kSecondsPerDay;
  return std::to_string(day) + TwoDigits(second / 3600) + TwoDigits(second / 60 % 60) +
         TwoDigits(second % 60);
}

// With 100 issued last, a clock at 100 or set back to 90 gives 101, and one at 105 gives 105.
std::int64_t NextTransactionMoment(std::int64_t now, std::optional<std::int64_t> last) {
  return last ? std::max(now, *last + 1) : now;
}

std::string IssueTransactionNumber(const std::filesystem::path& directory, std::int64_t now,
                                   FileProblemReporter& reporter, WaitClock& clock) {
  try {
    // Denying other writers from the read to the write keeps two nodes from taking the same last
    // moment.
    const OpenOptions options{Access::kReadWrite, Sharing::kDenyWrite,
                              Creation::kCreateIfMissing, NewFileMode::kOwnerOnly};
    RetryResult opened = OpenWithRetry(FindInDirectory(directory, kTransactionFileName),
                                       options, LockRetryPolicy{}, reporter, clock);
    // The moment used here is not stored, so the next draw does not count from it.
    if (opened.outcome != RetryOutcome::kOpened) return FormatTransactionNumber(now);
    SharedFile& file = *opened.last.file;
    const std::int64_t moment = NextTransactionMoment(now, ReadMoment(file));
    // Overwritten in place: the text never gets shorter than a day's moments, and a torn
    // write reads as no number, which costs at most one repeated second.
    const std::string text = std::to_string(moment) + "\r\n";
    file.WriteAt(0, ConstByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // Drops what is left of a longer earlier text.
    file.Truncate(static_cast<std::int64_t>(text.size()));
    file.Close();
    return FormatTransactionNumber(moment);
  } catch (const FileIoError&) {
    return FormatTransactionNumber(now);
  }
}

}  // namespace paxly
