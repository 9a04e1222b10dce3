#pragma once
// Rows of a CSV file (RFC 4180), one at a time, each with the number of the line it starts
// on, so that a fault can be reported as "items.csv:17: ...".
//
// A row that stands on one line with plain fields (unquoted ones without a quote mark,
// quoted ones closed on the line and followed by a comma or the line's end) is split here,
// where it lies in the read buffer; that is nearly every row of a sheet, and libcsv's
// byte-by-byte parse of them was the larger part of an import. Everything else (a line break
// inside quotes, a quote out of place, a field over the limit, a line longer than the buffer)
// goes to libcsv, which knows the faults and says them; the split never takes a row libcsv
// would refuse or read otherwise (the reader can be built to give every row to libcsv, which
// is how the tests and the fuzz target hold the two to the same rows).
//
// Fields keep their blanks (a detail line may end in them) and may be quoted, with commas,
// doubled quotes and line breaks inside; rows end in CR LF, LF or CR; a UTF-8 byte-order mark
// at the start is skipped; rows without a single character are not rows. A quote out of
// place, or one never closed, is a CsvError: the rest of the file cannot be read for sure.
//
// The reader holds one row at a time: memory does not grow with the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace paxly::setup {

// The longest field taken, in bytes: the longest text of a record is 255 characters, at most
// three bytes each in UTF-8. A longer field (a file that is no catalogue) is a CsvError
// instead of a buffer that grows without end.
inline constexpr std::size_t kMaxCsvFieldBytes = 4096;
// Fields of a row kept beyond the widest sheet; the rest are only counted.
inline constexpr std::size_t kMaxCsvFieldsKept = 128;

class CsvError : public std::runtime_error {
 public:
  CsvError(std::int64_t line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  std::int64_t line() const { return line_; }

 private:
  std::int64_t line_;
};

struct CsvRow {
  std::int64_t line = 0;                 // where the row starts, from 1
  std::vector<std::string_view> fields;  // at most kMaxCsvFieldsKept; the reader's bytes,
                                         // good until its next Next()
  std::size_t field_count = 0;           // all fields of the row
};

// Who splits the rows: plain one-line rows here and the rest libcsv, or libcsv all of them.
enum class CsvSplit { kPlainLinesHere, kAllByLibrary };

class CsvReader {
 public:
  // Reads up to `size` bytes into `buffer`; 0 at the end of the input.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit CsvReader(Source source, CsvSplit split = CsvSplit::kPlainLinesHere);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row into `row`; false at the end of the input. Throws CsvError.
  bool Next(CsvRow& row);

  struct State;  // the parser and the callbacks' view of the row (csv_reader.cc)

 private:
  bool ReadMore();
  void Feed(const char* data, std::size_t size);

  Source source_;
  CsvSplit split_;
  std::unique_ptr<State> state_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;  // the first byte not yet parsed
  std::size_t end_ = 0;       // the end of the bytes read
  std::size_t scanned_ = 0;   // bytes from position_ known to hold no line end
  bool input_ended_ = false;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace paxly::setup
