#include "setup/paxcat/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace paxly::setup {
namespace {

// The read buffer; a line longer than this goes to libcsv in pieces.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// libcsv grows a field's buffer through this: past the limit it gets no memory, and
// csv_parse stops with CSV_ENOMEM.
void* BoundedRealloc(void* block, std::size_t size) {
  if (size > kMaxCsvFieldBytes + 1024) return nullptr;
  return std::realloc(block, size);
}

// Every byte is part of a field: blanks in an unquoted field stay (RFC 4180).
int NoSpaces(unsigned char) { return 0; }

}  // namespace

struct CsvReader::State {
  // Where a field of the row is: in the read buffer as it stands (`at`), or copied into
  // `copies` (libcsv's fields, and quoted ones whose doubled quotes were undone).
  struct Piece {
    const char* at;
    std::size_t offset;
    std::size_t size;
  };

  csv_parser parser{};
  CsvRow row;
  std::array<Piece, kMaxCsvFieldsKept> pieces;
  std::size_t kept = 0;  // pieces in use
  std::string copies;
  bool row_done = false;
  bool row_begun = false;
  bool at_row_start = true;       // libcsv holds no part of a row: a line may bypass it
  std::int64_t line = 1;          // the line the bytes being fed are on
  std::int64_t breaks_in_row = 0; // line breaks inside the row's quoted fields
  bool pending_cr = false;        // the last byte fed was a CR: its line ends unless LF follows

  void Begin() {
    if (row_begun) return;
    row_begun = true;
    row.field_count = 0;
    breaks_in_row = 0;
    kept = 0;
    copies.clear();
  }
  void Keep(const char* at, std::size_t size) {
    if (kept < kMaxCsvFieldsKept) pieces[kept++] = {at, 0, size};
    ++row.field_count;
  }
  void KeepCopy(const char* text, std::size_t size) {
    if (kept < kMaxCsvFieldsKept) {
      pieces[kept++] = {nullptr, copies.size(), size};
      copies.append(text, size);
    }
    ++row.field_count;
  }

  static void OnField(void* data, std::size_t size, void* self) {
    auto& state = *static_cast<State*>(self);
    state.Begin();
    const char* text = static_cast<const char*>(data);
    if (std::memchr(text, '\n', size) != nullptr || std::memchr(text, '\r', size) != nullptr) {
      for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n'))) {
          ++state.breaks_in_row;
        }
      }
    }
    state.KeepCopy(text, size);  // libcsv's buffer is its own again with the next field
  }

  static void OnRowEnd(int, void* self) {
    auto& state = *static_cast<State*>(self);
    if (!state.row_begun) return;
    state.row.fields.resize(state.kept);
    for (std::size_t i = 0; i < state.kept; ++i) {
      const Piece& piece = state.pieces[i];
      state.row.fields[i] = std::string_view(
          piece.at != nullptr ? piece.at : state.copies.data() + piece.offset, piece.size);
    }
    state.row.line = state.line - state.breaks_in_row;
    state.row_done = true;
    state.row_begun = false;
  }

  // A whole line (`text`, without its line end) as a row when it is plain; false, with
  // nothing taken, when it is not, and libcsv is to read it.
  bool TakeLine(const char* text, std::size_t size) {
    if (size == 0) return true;  // a blank line is no row
    Begin();
    const char* p = text;
    const char* const end = text + size;
    const auto next = [end](const char* from, char c) {
      const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
      return found != nullptr ? static_cast<const char*>(found) : end;
    };
    const char* quote = next(p, '"');  // the first quote mark at or after p
    while (true) {
      if (p == quote && p < end) {
        const char* const from = ++p;
        bool doubled = false;
        while (true) {
          p = next(p, '"');
          if (p == end) return Abandon();  // closed on a later line, or never
          if (p + 1 < end && p[1] == '"') {
            doubled = true;
            p += 2;
            continue;
          }
          break;
        }
        const auto length = static_cast<std::size_t>(p - from);
        ++p;  // the closing quote
        if (length > kMaxCsvFieldBytes || (p < end && *p != ',')) return Abandon();
        if (doubled) {
          KeepUnquoted(from, length);
        } else {
          Keep(from, length);
        }
        quote = next(p, '"');
      } else {
        // Most fields are empty; the others are found with memchr, not byte by byte.
        const char* const comma = (p < end && *p == ',') ? p : next(p, ',');
        const auto length = static_cast<std::size_t>(comma - p);
        if (quote < comma || length > kMaxCsvFieldBytes) return Abandon();
        Keep(p, length);
        p = comma;
      }
      if (p == end) break;
      ++p;  // the comma: another field follows, empty when the line ends here
    }
    OnRowEnd(0, this);
    return true;
  }

  // A quoted field's text with each doubled quote made one.
  void KeepUnquoted(const char* from, std::size_t length) {
    const std::size_t offset = copies.size();
    for (std::size_t i = 0; i < length; ++i) {
      copies.push_back(from[i]);
      if (from[i] == '"') ++i;
    }
    if (kept < kMaxCsvFieldsKept) {
      pieces[kept++] = {nullptr, offset, copies.size() - offset};
    } else {
      copies.resize(offset);
    }
    ++row.field_count;
  }

  bool Abandon() {
    row_begun = false;  // the fields taken so far are taken again from libcsv
    return false;
  }
};

CsvReader::CsvReader(Source source, CsvSplit split)
    : source_(std::move(source)),
      split_(split),
      state_(std::make_unique<State>()),
      chunk_(kChunkBytes) {
  if (csv_init(&state_->parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    throw std::bad_alloc();
  }
  csv_set_space_func(&state_->parser, NoSpaces);
  csv_set_realloc_func(&state_->parser, BoundedRealloc);
}

CsvReader::~CsvReader() { csv_free(&state_->parser); }

// Moves the bytes not yet parsed to the front of the buffer and reads behind them; false
// when nothing more came (the input ended, or the buffer is full).
bool CsvReader::ReadMore() {
  if (position_ > 0) {
    std::memmove(chunk_.data(), chunk_.data() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
  }
  if (input_ended_ || end_ == chunk_.size()) return false;
  const std::size_t more = source_(chunk_.data() + end_, chunk_.size() - end_);
  if (more == 0) input_ended_ = true;
  end_ += more;
  return more > 0;
}

void CsvReader::Feed(const char* data, std::size_t size) {
  State& state = *state_;
  if (csv_parse(&state.parser, data, size, State::OnField, State::OnRowEnd, &state) == size) {
    return;
  }
  if (csv_error(&state.parser) == CSV_EPARSE) {
    throw CsvError(state.line,
                   "a quote mark out of place: a field with quotes, commas or line breaks "
                   "must be in quotes, and its own quotes doubled");
  }
  throw CsvError(state.line, "a field longer than " + std::to_string(kMaxCsvFieldBytes) +
                                 " bytes: this is no catalogue sheet");
}

bool CsvReader::Next(CsvRow& row) {
  State& state = *state_;
  state.row_done = false;
  while (!state.row_done && !finished_) {
    if (position_ == end_ && !ReadMore()) {
      // The end: the last row may have no line end; a quote still open is an error.
      if (csv_fini(&state.parser, State::OnField, State::OnRowEnd, &state) != 0 ||
          csv_error(&state.parser) == CSV_EPARSE) {
        throw CsvError(state.line, "a quoted field is never closed");
      }
      finished_ = true;
      break;
    }
    if (!started_) {
      // The mark may only stand at the very start; gather enough bytes to see it whole.
      while (end_ - position_ < kByteOrderMark.size() && ReadMore()) {
      }
      started_ = true;
      if (end_ - position_ >= kByteOrderMark.size() &&
          std::memcmp(chunk_.data() + position_, kByteOrderMark.data(), kByteOrderMark.size()) ==
              0) {
        position_ += kByteOrderMark.size();
        continue;
      }
    }
    // The next line end (CR LF, LF, or a CR alone), so that a row's end is seen on the line
    // it is on. A CR LF cut in two by a read is a CR that ends the line and an empty line
    // the LF does not count as one (pending_cr).
    const char* begin = chunk_.data() + position_;
    const std::size_t available = end_ - position_;
    if (state.pending_cr) {
      state.pending_cr = false;
      if (begin[0] != '\n') ++state.line;  // the CR ended its line alone
    }
    const std::size_t from = std::min(scanned_, available);
    const auto* lf = static_cast<const char*>(std::memchr(begin + from, '\n', available - from));
    const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - begin) : available;
    const auto* cr =
        static_cast<const char*>(std::memchr(begin + from, '\r', before_lf - from));
    std::size_t length = available;
    bool has_end = false;
    if (cr != nullptr && cr + 1 != lf) {
      length = static_cast<std::size_t>(cr - begin) + 1;  // a CR alone (or last in the buffer)
      has_end = true;
    } else if (lf != nullptr) {
      length = before_lf + 1;
      has_end = true;
    }
    if (!has_end && !input_ended_ && available < chunk_.size()) {
      scanned_ = available;  // a line cut by the read: gather the rest behind it
      ReadMore();
      continue;
    }
    scanned_ = 0;
    // The line without its line end.
    std::size_t content = length;
    if (has_end) {
      content = length - 1;
      if (begin[length - 1] == '\n' && content > 0 && begin[content - 1] == '\r') --content;
    }
    if (!(split_ == CsvSplit::kPlainLinesHere && has_end && state.at_row_start &&
          state.TakeLine(begin, content))) {
      Feed(begin, length);
      // A line end outside quotes ended the row: libcsv waits for a new one.
      state.at_row_start = state.row_done;
    }
    position_ += length;
    if (has_end) {
      if (begin[length - 1] == '\n') {
        ++state.line;
      } else {
        state.pending_cr = true;
      }
    }
  }
  if (!state.row_done) return false;
  std::swap(row.fields, state.row.fields);  // the caller's last fields come back to be reused
  row.line = state.row.line;
  row.field_count = state.row.field_count;
  return true;
}

}  // namespace paxly::setup
