#include "door/screen/text_lines.h"

#include <sstream>

namespace paxly {

bool TextLineReader::Next(std::string& line) {
  line.clear();
  if (ended_) return false;
  std::istream::int_type c = in_.get();
  if (c == std::istream::traits_type::eof() || c == kEndOfText) {
    ended_ = true;
    return false;
  }
  bool pending_cr = false;  // a CR is kept only when no LF follows it
  auto keep = [&](char ch) {
    if (line.size() < max_length_) {
      line += ch;
    } else {
      cut_ = true;
    }
  };
  while (true) {
    if (c == std::istream::traits_type::eof() || c == kEndOfText) {
      ended_ = true;
      break;
    }
    char ch = static_cast<char>(c);
    if (ch == '\n') break;
    if (pending_cr) keep('\r');
    pending_cr = ch == '\r';
    if (!pending_cr) keep(ch);
    c = in_.get();
  }
  if (pending_cr && c != '\n') keep('\r');
  return true;
}

std::vector<std::string> TextFileLines(std::string_view text, bool* any_cut) {
  std::istringstream in{std::string(text)};
  TextLineReader reader(in);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  if (any_cut != nullptr) *any_cut = reader.AnyLineCut();
  return lines;
}

}  // namespace paxly
