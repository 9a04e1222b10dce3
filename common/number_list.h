#pragma once
// Number lists (TABS10.LST, PRIVATE1.LST ...): plain text files of access codes, one code per
// line, written by the sysop with any editor. Lines may end in CR LF, LF or a mix; a CR
// directly before the LF, or at the very end of the file, belongs to the line end. A last
// line without a line end still counts; an empty line counts like any other (a file ending
// with an empty line has one line more than its codes).
//
// A redeemed code is removed by rewriting the list without it: the remaining lines are
// written with CR LF to a temporary file that is flushed and renamed over the list, so a
// crash leaves the old list or the new one. The door consumes codes; nobody adds lines.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_file.h"

namespace paxly {

// Largest list read whole for a rewrite (about five million codes); a bigger file is not a
// list a sysop typed and is refused rather than loaded into memory.
inline constexpr std::int64_t kMaxNumberListBytes = 64 * 1024 * 1024;

// The lines of a list's text, line ends removed.
std::vector<std::string> SplitListLines(std::string_view text);

// Lines in a list file, read to its end; 0 when the file cannot be opened.
std::int32_t CountNumbers(const std::filesystem::path& file);

// A list line holds `code` when the whole line, upper-cased (ASCII letters), equals it;
// blanks around a code are part of the line, so such a line never matches. `code` is
// expected upper-cased already.
bool ListLineHolds(std::string_view line, std::string_view code);

struct ListWithoutCode {
  bool found = false;
  std::string text;                // the remaining lines, each ended by CR LF
  std::int32_t lines_written = 0;  // lines of `text`
};

// The list's text with every line holding `code` dropped.
ListWithoutCode RemoveCode(std::string_view list_text, std::string_view code);

// Removes `code` from the list that `list` holds open (the caller opened it with the
// exclusive node lock, so no other node reads or rewrites it meanwhile). Without a match
// nothing is written and the result is empty; with one, the list is rewritten and the number
// of lines written is returned. Failures throw FileIoError.
std::optional<std::int32_t> RemoveCodeFromList(SharedFile& list, std::string_view code);

// The door's whole redemption step on one list file: opened with the exclusive node lock
// (waited for through `reporter`, up to the policy's attempts), searched, rewritten without
// the code, closed. The lock is held from the search to the rename, so two nodes redeeming
// from one list at once can neither both accept a code nor undo each other's removal. A
// missing list, or one still busy after the attempts, holds no code: the result is empty.
std::optional<std::int32_t> TakeCodeFromList(const std::filesystem::path& list,
                                             std::string_view code,
                                             FileProblemReporter& reporter, WaitClock& clock,
                                             LockRetryPolicy policy = {});

}  // namespace paxly
