#include "door/store/ats_sequence.h"

#include "common/dos_path.h"
#include "common/number_text.h"
#include "door/link/door_exit.h"
#include "door/screen/text_lines.h"

namespace paxly {

std::string AtsSequenceText(const AtsSequence& sequence) {
  return FormatWhole(sequence.day) + "\r\n" + FormatWhole(sequence.sequence) + "\r\n";
}

SharedFile OpenAtsSequence(const std::filesystem::path& directory, std::uint16_t today,
                           FileProblemReporter& reporter, WaitClock& clock) {
  const std::filesystem::path path = FindInDirectory(directory, kAtsSequenceName);
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = Sharing::kDenyWrite;
  options.creation = Creation::kCreateIfMissing;
  // Owner-only like the day's .ATS files beside it, whatever the umask.
  options.new_file_mode = NewFileMode::kOwnerOnly;
  RetryResult opened = OpenWithRetry(path, options, LockRetryPolicy{}, reporter, clock);
  if (opened.outcome != RetryOutcome::kOpened || !opened.last.file) throw DoorExit{0};
  SharedFile file = std::move(*opened.last.file);
  // Created just now (or left empty by a crash): give it the start of a sequence, so the
  // file can always be read.
  if (file.Size() == 0) file.Append(AtsSequenceText({today, 0}));
  return file;
}

void EnsureAtsSequence(const std::filesystem::path& directory, std::uint16_t today,
                       FileProblemReporter& reporter, WaitClock& clock) {
  SharedFile file = OpenAtsSequence(directory, today, reporter, clock);
  // Ends the hold at once, so the next open does not have to wait.
  file.Close();
}

std::optional<AtsSequence> ReadAtsSequence(const SharedFile& file) {
  const std::vector<std::string> lines = TextFileLines(file.ReadRest(0));
  if (lines.size() < 2) return std::nullopt;
  const std::optional<std::int32_t> day = ParseInt32(lines[0]);
  const std::optional<std::int32_t> sequence = ParseInt32(lines[1]);
  // Checked before the cast, which would turn 65536 into day 0. The sequence number has no range
  // check, and lines after the second are ignored.
  if (!day || !sequence || *day < 0 || *day > 65535) return std::nullopt;
  return AtsSequence{static_cast<std::uint16_t>(*day), *sequence};
}

}  // namespace paxly
