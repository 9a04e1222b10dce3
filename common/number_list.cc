/*
 * Searches, counts and rewrites code lists in bounded chunks. ListLineReader turns a Source into
 * line pieces that point into its buffer; searching and copying both run on it, while CountNumbers
 * only counts line feeds. A Source is used up as it is read, so a removal takes two readers: one
 * to find the code, a fresh one to copy the rest. TakeCodeFromList wraps both passes and the final
 * rename in one lock.
 */
#include "common/number_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "common/regular_file.h"
#include "common/atomic_file.h"
#include "common/file_io_error.h"

namespace paxly {
namespace {

constexpr std::size_t kCountChunk = 64 * 1024;
// With a single byte, a buffer holding just a CR would be full yet have nothing to pass on, and
// Next would return empty pieces forever.
constexpr std::size_t kSmallestChunk = 2;  // room for a byte besides a held-back CR

// Drops one CR at most: in "AB\r\r" the first CR stays part of the line.
std::string_view WithoutLineEnd(std::string_view segment) {
  if (!segment.empty() && segment.back() == '\r') segment.remove_suffix(1);
  return segment;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads an open list from its first byte; its size is fixed while the node holds its lock.
ListLineReader::Source FileSource(const SharedFile& file) {
  const std::int64_t size = file.Size();
  return [&file, size, offset = std::int64_t{0}](char* into, std::size_t max) mutable {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(max), size - offset));
    if (n == 0) return std::size_t{0};
    file.ReadAt(offset, ByteSpan(reinterpret_cast<std::uint8_t*>(into), n));
    offset += static_cast<std::int64_t>(n);
    return n;
  };
}

}  // namespace

bool ListPiece::Holds(std::string_view code) const {
  // The tail of an overlong line can look like a code: "XXXXCODE" read in chunks of 4 ends in a
  // piece "CODE", which `continued` rules out.
  return complete && !continued && ListLineHolds(text, code);
}

ListLineReader::ListLineReader(Source read, std::size_t chunk)
    : read_(std::move(read)), buffer_(std::max(chunk, kSmallestChunk)) {}

bool ListLineReader::Next(ListPiece& piece) {
  // The unread bytes are begin_ to end_. Each round returns a line found there, or else makes room
  // and reads more; a full buffer without a line end is passed on as a partial piece.
  for (;;) {
    const char* data = buffer_.data();
    const void* lf = std::memchr(data + begin_, '\n', end_ - begin_);
    if (lf != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - data) - begin_;
      // For "AB\r\nCD" the length up to the LF is 3, so text is "AB", raw is the first 4 bytes and
      // begin_ moves to 4.
      piece = {WithoutLineEnd({data + begin_, length}), true, continued_,
               {data + begin_, length + 1}};
      continued_ = false;
      begin_ += length + 1;
      return true;
    }
    if (at_end_) {
      // A list ending in LF gives no extra line here. If an overlong line has been passed on to
      // its last byte, though, an empty complete piece must still follow, or the line would never
      // be closed.
      if (begin_ == end_ && !continued_) return false;
      const std::string_view rest{data + begin_, end_ - begin_};
      piece = {WithoutLineEnd(rest), true, continued_, rest};
      continued_ = false;
      begin_ = end_;
      return true;
    }
    if (begin_ > 0) {
      // Views handed out earlier still point at the bytes about to be overwritten, so their user
      // has to finish with them first.
      if (before_move_) before_move_();
      std::memmove(buffer_.data(), data + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) {
      // A line longer than the buffer: pass on what there is, keeping back a CR that may be
      // the start of its line end.
      const std::size_t length = buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
      piece = {{buffer_.data(), length}, false, continued_, {buffer_.data(), length}};
      continued_ = true;
      begin_ = length;
      return true;
    }
    const std::size_t got = read_(buffer_.data() + end_, buffer_.size() - end_);
    // A short read is fine; the end is reached only when the source gives 0 bytes.
    if (got == 0) {
      at_end_ = true;
    } else {
      end_ += got;
    }
  }
}

ListLineReader::Source TextSource(std::string_view text) {
  return [text](char* into, std::size_t max) mutable -> std::size_t {
    const std::size_t n = std::min(max, text.size());
    std::memcpy(into, text.data(), n);
    text.remove_prefix(n);
    return n;
  };
}

std::vector<std::string> SplitListLines(std::string_view text) {
  std::vector<std::string> lines;
  ListLineReader reader(TextSource(text));
  ListPiece piece;
  while (reader.Next(piece)) {
    // The first piece of a line is never `continued`, so back() below has a line to append to.
    if (!piece.continued) lines.emplace_back();
    lines.back() += piece.text;
  }
  return lines;
}

std::int32_t CountNumbers(const std::filesystem::path& file) {
  std::optional<std::ifstream> opened = OpenRegularFile(file);
  if (!opened) return 0;
  std::ifstream& in = *opened;
  std::int64_t lines = 0;
  bool open_line = false;  // bytes seen since the last LF
  std::array<char, kCountChunk> chunk;
  // The last, shorter read fails but still delivers bytes, so gcount decides whether there is
  // something left to count.
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    // memchr jumps from line end to line end many bytes a step.
    const char* at = chunk.data();
    const char* const end = chunk.data() + got;
    for (;;) {
      const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
      if (found == nullptr) break;
      ++lines;
      at = static_cast<const char*>(found) + 1;
    }
    open_line = chunk[got - 1] != '\n';
  }
  // "A\r\nB" has one LF and an open last line, which makes 2.
  if (open_line) ++lines;
  return static_cast<std::int32_t>(std::min<std::int64_t>(lines, INT32_MAX));
}

bool ListLineHolds(std::string_view line, std::string_view code) {
  if (line.size() != code.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Only the line is upper-cased, so a `code` with a lower-case letter matches nothing.
    if (AsciiUpper(line[i]) != code[i]) return false;
  }
  return true;
}

std::size_t ChunkFor(std::string_view code, std::size_t chunk) {
  // For "CODE" this gives at least 6. In 5 bytes "CODE\r" would fill the buffer and be passed on
  // as incomplete, and the code would be missed.
  return std::max(chunk, code.size() + 2);  // the code, its CR and one byte more
}

bool ListHoldsCode(ListLineReader& list, std::string_view code) {
  ListPiece piece;
  while (list.Next(piece)) {
    if (piece.Holds(code)) return true;
  }
  return false;
}

std::int32_t CopyListWithout(ListLineReader& list, std::string_view code,
                             const std::function<void(std::string_view)>& write) {
  // Lines that already end in CR LF are passed on as they lie in the reader's buffer, a
  // stretch of them at a time; only the others are rebuilt line by line.
  constexpr std::size_t kShortRun = 4096;  // gathered with the rest rather than written alone
  std::string out;
  out.reserve(kListWriteChunk + kShortRun);
  std::string_view run;
  const auto flush_out = [&] {
    if (!out.empty()) write(out);
    out.clear();
  };
  const auto flush_run = [&] {
    if (run.size() < kShortRun) {
      out += run;
    } else {
      // What was gathered earlier precedes the run in the list, so it must be written first.
      flush_out();
      write(run);
    }
    run = {};
    if (out.size() >= kListWriteChunk) flush_out();
  };
  list.SetBeforeMove(flush_run);
  std::int64_t lines = 0;
  ListPiece piece;
  while (list.Next(piece)) {
    if (piece.Holds(code)) {
      flush_run();
      continue;
    }
    const bool as_read = piece.complete && !piece.continued &&
                         piece.raw.size() == piece.text.size() + 2 &&
                         piece.raw.substr(piece.text.size()) == "\r\n";
    if (as_read) {
      // Only a line that starts right where the run ends can extend it; a dropped or rebuilt line
      // leaves a gap.
      if (run.data() + run.size() == piece.raw.data()) {
        run = {run.data(), run.size() + piece.raw.size()};
      } else {
        flush_run();
        run = piece.raw;
      }
      ++lines;
      continue;
    }
    // A line ending in LF alone, or the last one without a line end, is rebuilt here; so are the
    // pieces of an overlong line, where only the closing piece adds CR LF and counts.
    flush_run();
    out += piece.text;
    if (piece.complete) {
      out += "\r\n";
      ++lines;
    }
    if (out.size() >= kListWriteChunk) flush_out();
  }
  // The order matters: a short run is only moved into `out`, which the next call then writes.
  flush_run();
  flush_out();
  // The callback refers to locals of this function, while the reader lives on in the caller.
  list.SetBeforeMove(nullptr);
  return static_cast<std::int32_t>(std::min<std::int64_t>(lines, INT32_MAX));
}

ListWithoutCode RemoveCode(std::string_view list_text, std::string_view code,
                           std::size_t chunk) {
  ListWithoutCode result;
  ListLineReader search(TextSource(list_text), ChunkFor(code, chunk));
  result.found = ListHoldsCode(search, code);
  ListLineReader copy(TextSource(list_text), ChunkFor(code, chunk));
  // The copy runs even when nothing was found; the text is then the whole list with its line ends
  // made CR LF.
  result.lines_written =
      CopyListWithout(copy, code, [&](std::string_view text) { result.text += text; });
  return result;
}

std::optional<std::int32_t> RemoveCodeFromList(SharedFile& list, std::string_view code,
                                               const std::filesystem::path& temporary,
                                               const BeforeCodeRemoval& before_removal) {
  ListLineReader search(FileSource(list), ChunkFor(code, kListChunk));
  // Returning before the rewrite begins leaves the temporary file untouched when the code is
  // absent.
  if (!ListHoldsCode(search, code)) return std::nullopt;
  AtomicFile rewrite = AtomicFile::BeginAt(list.path(), temporary);
  ListLineReader copy(FileSource(list), ChunkFor(code, kListChunk));
  const std::int32_t written =
      CopyListWithout(copy, code, [&](std::string_view text) { rewrite.Write(text); });
  // Until Commit the list still holds the code, so an exception from here leaves it in place.
  if (before_removal) before_removal(written);
  rewrite.Commit();
  return written;
}

std::optional<std::int32_t> TakeCodeFromList(const std::filesystem::path& list,
                                             std::string_view code,
                                             const std::filesystem::path& temporary,
                                             FileProblemReporter& reporter, WaitClock& clock,
                                             LockRetryPolicy policy,
                                             const BeforeCodeRemoval& before_removal) {
  OpenOptions options;
  options.access = Access::kReadWrite;
  options.sharing = Sharing::kDenyWrite;
  RetryResult opened = OpenWithRetry(list, options, policy, reporter, clock);
  if (opened.outcome != RetryOutcome::kOpened) return std::nullopt;
  SharedFile& file = *opened.last.file;
  const std::optional<std::int32_t> written = RemoveCodeFromList(file, code, temporary, before_removal);
  // Closing comes after the rename inside RemoveCodeFromList, so the lock covers the whole step.
  file.Close();
  return written;
}

}  // namespace paxly
