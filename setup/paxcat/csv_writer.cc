#include "setup/paxcat/csv_writer.h"

#include <csv.h>

#include <cstring>
#include <string_view>

namespace paxly::setup {
namespace {

bool NeedsQuotes(const std::string& field) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' ||
      field.back() == '\t') {
    return true;
  }
  // strcspn looks at many characters at once (most fields need no quotes); it also stops at
  // a NUL, which a damaged record's text may hold, so the search goes on behind one.
  std::size_t at = 0;
  while (true) {
    at += std::strcspn(field.c_str() + at, ",\"\r\n");
    if (at >= field.size()) return false;
    if (field[at] != '\0') return true;
    ++at;
  }
}

void AppendField(std::string& out, const std::string& field) {
  if (!NeedsQuotes(field)) {
    out += field;
    return;
  }
  const std::size_t size = csv_write(nullptr, 0, field.data(), field.size());
  const std::size_t at = out.size();
  out.resize(at + size);
  csv_write(out.data() + at, size, field.data(), field.size());
}

}  // namespace

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, fields[i]);
  }
  out += "\r\n";
}

}  // namespace paxly::setup
