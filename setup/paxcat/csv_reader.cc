#include "setup/paxcat/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace paxly::setup {
namespace {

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
  csv_parser parser{};
  CsvRow row;
  bool row_done = false;
  bool row_begun = false;
  std::int64_t line = 1;          // the line the bytes being fed are on
  std::int64_t breaks_in_row = 0; // line breaks inside the row's quoted fields
  bool pending_cr = false;        // the last byte fed was a CR: its line ends unless LF follows

  static void OnField(void* data, std::size_t size, void* self) {
    auto& state = *static_cast<State*>(self);
    CsvRow& row = state.row;
    if (!state.row_begun) {
      state.row_begun = true;
      row.field_count = 0;
      state.breaks_in_row = 0;
    }
    const char* text = static_cast<const char*>(data);
    if (std::memchr(text, '\n', size) != nullptr || std::memchr(text, '\r', size) != nullptr) {
      for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n'))) {
          ++state.breaks_in_row;
        }
      }
    }
    // The strings of the last row are reused: rows of one sheet have the same fields.
    if (row.field_count < row.fields.size()) {
      row.fields[row.field_count].assign(text, size);
    } else if (row.fields.size() < kMaxCsvFieldsKept) {
      row.fields.emplace_back(text, size);
    }
    ++row.field_count;
  }

  static void OnRowEnd(int, void* self) {
    auto& state = *static_cast<State*>(self);
    if (!state.row_begun) return;
    state.row.fields.resize(std::min(state.row.field_count, kMaxCsvFieldsKept));
    state.row.line = state.line - state.breaks_in_row;
    state.row_done = true;
    state.row_begun = false;
  }
};

CsvReader::CsvReader(Source source)
    : source_(std::move(source)), state_(std::make_unique<State>()), chunk_(kChunkBytes) {
  if (csv_init(&state_->parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    throw std::bad_alloc();
  }
  csv_set_space_func(&state_->parser, NoSpaces);
  csv_set_realloc_func(&state_->parser, BoundedRealloc);
}

CsvReader::~CsvReader() { csv_free(&state_->parser); }

bool CsvReader::Fill() {
  if (position_ < end_) return true;
  position_ = 0;
  end_ = source_(chunk_.data(), chunk_.size());
  // The first read gathers enough bytes to see a byte-order mark whole.
  while (!started_ && end_ > 0 && end_ < kByteOrderMark.size()) {
    const std::size_t more = source_(chunk_.data() + end_, chunk_.size() - end_);
    if (more == 0) break;
    end_ += more;
  }
  return end_ > 0;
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
    if (!Fill()) {
      // The end: the last row may have no line end; a quote still open is an error.
      if (csv_fini(&state.parser, State::OnField, State::OnRowEnd, &state) != 0 ||
          csv_error(&state.parser) == CSV_EPARSE) {
        throw CsvError(state.line, "a quoted field is never closed");
      }
      finished_ = true;
      break;
    }
    if (!started_) {
      started_ = true;
      // The mark may only stand at the very start.
      if (end_ - position_ >= kByteOrderMark.size() &&
          std::memcmp(chunk_.data() + position_, kByteOrderMark.data(), kByteOrderMark.size()) ==
              0) {
        position_ += kByteOrderMark.size();
      }
    }
    // Feed up to and including the next line end (CR LF, LF, or a CR alone), so that a row's
    // end is seen on the line it is on.
    const char* begin = chunk_.data() + position_;
    const std::size_t available = end_ - position_;
    if (state.pending_cr) {
      state.pending_cr = false;
      if (begin[0] != '\n') ++state.line;  // the CR ended its line alone
    }
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
    const std::size_t before_lf = lf != nullptr ? static_cast<std::size_t>(lf - begin) : available;
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', before_lf));
    std::size_t length = available;
    bool has_end = false;
    if (cr != nullptr && cr + 1 != lf) {
      length = static_cast<std::size_t>(cr - begin) + 1;  // a CR alone (or last in the chunk)
      has_end = true;
    } else if (lf != nullptr) {
      length = before_lf + 1;
      has_end = true;
    }
    Feed(begin, length);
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
  std::swap(row, state.row);  // the caller's last row comes back to be filled again
  return true;
}

}  // namespace paxly::setup
