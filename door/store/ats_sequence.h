#pragma once
// ATS.SEQ, two lines in the door's directory: the day number on which the ATS sequence was
// last set and that day's sequence number (0 before the first file of the day). The file
// serialises the nodes that pick ATS file names, so it is held with write access denied to
// others from the moment it is read until it has been rewritten.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/shared_file.h"

namespace paxly {

inline constexpr char kAtsSequenceName[] = "ATS.SEQ";

struct AtsSequence {
  std::uint16_t day = 0;
  std::int32_t sequence = 0;
};

// Opens ATS.SEQ in `directory` for reading and rewriting with write access denied to
// others, waiting for another node as every shared file does. A missing or empty file is
// first given `today` and 0. After kDoorLockAttempts attempts the visit ends (DoorExit 0).
SharedFile OpenAtsSequence(const std::filesystem::path& directory, std::uint16_t today,
                           FileProblemReporter& reporter, WaitClock& clock);

// The start-up step: the file exists and is readable afterwards.
void EnsureAtsSequence(const std::filesystem::path& directory, std::uint16_t today,
                       FileProblemReporter& reporter, WaitClock& clock);

// The two numbers of an open ATS.SEQ; nothing when the text is not two numbers.
std::optional<AtsSequence> ReadAtsSequence(const SharedFile& file);

// The file's text for a day and a sequence number, lines ended in CR LF.
std::string AtsSequenceText(const AtsSequence& sequence);

}  // namespace paxly
