#pragma once
// Transaction numbers: the day number followed by the time of day as hhmmss
// ("46376100000"). Two nodes recording in the same second must not share one, so the last
// moment issued is kept in TRANSACT.SEQ in the door's directory, held with the exclusive node
// lock while the next is chosen: this second, or the second after the last one issued when
// that is not earlier.
//
// TRANSACT.SEQ: one line, the moment as day number * 86400 + second of the day, ended in
// CR LF. A missing or damaged file counts as none issued yet.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/shared_file.h"

namespace paxly {

inline constexpr char kTransactionFileName[] = "TRANSACT.SEQ";
inline constexpr std::int64_t kSecondsPerDay = 86400;

// The number for a moment (day number * 86400 + second of the day).
std::string FormatTransactionNumber(std::int64_t moment);

// The moment to issue at `now` after `last` was issued.
std::int64_t NextTransactionMoment(std::int64_t now, std::optional<std::int64_t> last);

// Issues the next number at `now` through TRANSACT.SEQ in `directory`, waiting for another
// node as every shared file does. Recording an order must not stop here: when the file cannot
// be had or written, the number of `now` itself is returned.
std::string IssueTransactionNumber(const std::filesystem::path& directory, std::int64_t now,
                                   FileProblemReporter& reporter, WaitClock& clock);

}  // namespace paxly
