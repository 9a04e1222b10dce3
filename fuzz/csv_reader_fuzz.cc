// The spreadsheet reader: any bytes a sysop's or a hostile sheet can hold, handed over in
// pieces of any size, give the same rows and line numbers, or stop at the same fault, whether
// plain lines are split by the reader itself or every row is left to libcsv.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "setup/paxcat/csv_reader.h"

namespace {

struct Outcome {
  std::vector<std::int64_t> lines;
  std::vector<std::size_t> counts;
  std::vector<std::string> fields;
  std::int64_t fault_line = 0;
  std::string fault;
  bool operator==(const Outcome&) const = default;
};

Outcome Read(const std::uint8_t* data, std::size_t size, std::size_t piece,
             paxly::setup::CsvSplit split) {
  std::size_t at = 0;
  paxly::setup::CsvReader reader(
      [&](char* buffer, std::size_t room) {
        const std::size_t n = std::min({room, piece, size - at});
        std::memcpy(buffer, data + at, n);
        at += n;
        return n;
      },
      split);
  Outcome outcome;
  paxly::setup::CsvRow row;
  try {
    while (reader.Next(row)) {
      PAXLY_FUZZ_CHECK(row.fields.size() <= paxly::setup::kMaxCsvFieldsKept);
      PAXLY_FUZZ_CHECK(row.fields.size() <= row.field_count);
      outcome.lines.push_back(row.line);
      outcome.counts.push_back(row.field_count);
      for (const auto field : row.fields) {
        PAXLY_FUZZ_CHECK(field.size() <= paxly::setup::kMaxCsvFieldBytes + 1024);
        outcome.fields.emplace_back(field);
      }
    }
  } catch (const paxly::setup::CsvError& error) {
    outcome.fault_line = error.line();
    outcome.fault = error.what();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says how the bytes arrive: 1 to 255 at a time, or all at once.
  const std::size_t piece = data[0] == 0 ? size : data[0];
  ++data;
  --size;
  const Outcome library = Read(data, size, size + 1, paxly::setup::CsvSplit::kAllByLibrary);
  const Outcome split = Read(data, size, piece, paxly::setup::CsvSplit::kPlainLinesHere);
  PAXLY_FUZZ_CHECK(split == library);
  return 0;
}
