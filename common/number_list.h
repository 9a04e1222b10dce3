#pragma once
// Number lists (TABS10.LST, PRIVATE1.LST ...): plain text files of access codes, one code per
// line, written by the sysop with any editor. Lines may end in CR LF, LF or a mix; a CR
// directly before the LF, or at the very end of the file, belongs to the line end. A last
// line without a line end still counts; an empty line counts like any other (a file ending
// with an empty line has one line more than its codes).
//
// A redeemed code is removed by rewriting the list without it: the remaining lines are
// written with CR LF to the redeeming node's own temporary file, which is flushed and
// renamed over the list, so a crash leaves the old list or the new one. The door consumes
// codes; nobody adds lines.
//
// Lists are read in chunks of kListChunk bytes, never whole, so a list of millions of codes
// costs no more memory than one of ten. A line longer than a chunk is passed on in pieces
// (it can hold no code, so it is only ever copied).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_file.h"

namespace paxly {

// How much of a list is read at a time, and how much of the rewritten list is gathered
// before it is written out.
inline constexpr std::size_t kListChunk = 256 * 1024;
inline constexpr std::size_t kListWriteChunk = 256 * 1024;

// One piece of a list line, line end removed. A line that fits a chunk is one piece,
// `complete` and not `continued`; a longer one comes as several pieces, all but the first
// `continued`, the last `complete`.
struct ListPiece {
  std::string_view text;
  bool complete = true;
  bool continued = false;
  // The bytes as read: a whole line with its line end (when it has one), else `text`.
  std::string_view raw;

  // The whole line was `code` (ListLineHolds).
  bool Holds(std::string_view code) const;
};

// Walks the lines of a list read through `read`, which fills up to `max` bytes at `into`
// and returns how many it gave, 0 at the end. `chunk` (at least 2) is the buffer's size.
class ListLineReader {
 public:
  using Source = std::function<std::size_t(char* into, std::size_t max)>;

  explicit ListLineReader(Source read, std::size_t chunk = kListChunk);

  // The next piece; false after the last one. The text stays valid until the next call,
  // and pieces in one stretch of the buffer stay valid together until `before_move` is
  // called: just before the unread rest is moved to the buffer's start.
  bool Next(ListPiece& piece);
  void SetBeforeMove(std::function<void()> before_move) { before_move_ = std::move(before_move); }

 private:
  Source read_;
  std::function<void()> before_move_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool continued_ = false;
};

// A reader over text in memory.
ListLineReader::Source TextSource(std::string_view text);

// The lines of a list's text, line ends removed.
std::vector<std::string> SplitListLines(std::string_view text);

// Lines in a list file, read to its end; 0 when the file cannot be opened.
std::int32_t CountNumbers(const std::filesystem::path& file);

// A list line holds `code` when the whole line, upper-cased (ASCII letters), equals it;
// blanks around a code are part of the line, so such a line never matches. `code` is
// expected upper-cased already.
bool ListLineHolds(std::string_view line, std::string_view code);

// The chunk size a search for `code` reads with: `chunk`, or more when a line holding the
// code (and its CR) would not fit in one.
std::size_t ChunkFor(std::string_view code, std::size_t chunk);

// True when some line of the list holds `code`; stops at the first such line.
bool ListHoldsCode(ListLineReader& list, std::string_view code);

// Hands `write` the list without the lines holding `code`, every line ended by CR LF, in
// pieces of about kListWriteChunk bytes. Returns the number of lines written.
std::int32_t CopyListWithout(ListLineReader& list, std::string_view code,
                             const std::function<void(std::string_view)>& write);

struct ListWithoutCode {
  bool found = false;
  std::string text;                // the remaining lines, each ended by CR LF
  std::int32_t lines_written = 0;  // lines of `text`
};

// The list's text with every line holding `code` dropped, read in chunks of `chunk` bytes.
ListWithoutCode RemoveCode(std::string_view list_text, std::string_view code,
                           std::size_t chunk = kListChunk);

// Removes `code` from the list that `list` holds open (the caller opened it with the
// exclusive node lock, so no other node reads or rewrites it meanwhile). Without a match
// nothing is written and the result is empty. With one, the rest goes to `temporary` (this
// node's own file beside the list; a leftover of a crash is overwritten), which is flushed
// and renamed over the list; the number of lines written is returned. Failures throw
// FileIoError.
//
// `before_removal`, when given, runs once the rest is written and before the rename, with
// the number of lines written: the step that must be done before the code may leave its
// list (its record). When it throws, the list is left as it was and the exception goes on.
using BeforeCodeRemoval = std::function<void(std::int32_t lines_written)>;
std::optional<std::int32_t> RemoveCodeFromList(SharedFile& list, std::string_view code,
                                               const std::filesystem::path& temporary,
                                               const BeforeCodeRemoval& before_removal = {});

// The door's whole redemption step on one list file: opened with the exclusive node lock
// (waited for through `reporter`, up to the policy's attempts), searched, rewritten without
// the code through `temporary`, closed. The lock is held from the search to the rename, so
// two nodes redeeming from one list at once can neither both accept a code nor undo each
// other's removal. A missing list, or one still busy after the attempts, holds no code: the
// result is empty.
std::optional<std::int32_t> TakeCodeFromList(const std::filesystem::path& list,
                                             std::string_view code,
                                             const std::filesystem::path& temporary,
                                             FileProblemReporter& reporter, WaitClock& clock,
                                             LockRetryPolicy policy = {},
                                             const BeforeCodeRemoval& before_removal = {});

}  // namespace paxly
