#pragma once
// Rows of a CSV file (RFC 4180) as text: fields separated by commas, rows ended by CR LF. A
// field that holds a comma, a quote, a line break or a blank at either end is quoted (libcsv
// doubles its quotes), so a spreadsheet keeps it exactly; the others are written as they are.

#include <string>
#include <vector>

namespace paxly::setup {

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);

}  // namespace paxly::setup
