/*
 * Turns the lines of an strace log into Syscall records and groups them by the caller's keys.
 * ReadStraceLog hands each line to ParseLine, which works from left to right: name, descriptor and
 * target, polled descriptors, quoted text, result. SplitAtKeys then needs the records in log
 * order.
 */
#include "bench/strace_log.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace paxly::bench {
namespace {

// strace's C-style escapes: \n \r \t \" \\ \xHH and octal \NNN.
std::string Unescape(const std::string& line, std::size_t& i) {
  // `i` comes in at the opening quote and leaves just past the closing one.
  std::string out;
  ++i;  // the opening quote
  while (i < line.size() && line[i] != '"') {
    char c = line[i++];
    if (c != '\\' || i >= line.size()) {
      out += c;
      continue;
    }
    c = line[i++];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 1 < line.size()) {
      out += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      i += 2;
    } else if (c >= '0' && c <= '7') {
      // `i` is already past the first digit, so the number starts at i - 1 and takes up to three
      // digits: \17B gives the byte 15, then B.
      std::size_t len = 1;
      while (len < 3 && i - 1 + len < line.size() && line[i - 1 + len] >= '0' &&
             line[i - 1 + len] <= '7') {
        ++len;
      }
      out += static_cast<char>(std::stoi(line.substr(i - 1, len), nullptr, 8));
      i += len - 1;
    } else {
      out += c;
    }
  }
  ++i;  // the closing quote
  return out;
}

// On false, `call` may be partly filled and is to be dropped.
bool ParseLine(const std::string& line, Syscall& call) {
  const std::size_t open = line.find('(');
  if (open == std::string::npos || line.starts_with("---") || line.starts_with("+++")) {
    return false;
  }
  call.name = line.substr(0, open);
  std::size_t i = open + 1;
  // A first argument such as AT_FDCWD does not start with a digit, so fd stays -1 and target
  // empty.
  if (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
    std::size_t end = i;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    call.fd = std::stoi(line.substr(i, end - i));
    i = end;
    if (i < line.size() && line[i] == '<') {
      // A path may itself hold '>', so ">," is tried first; a lone '>' serves when the descriptor
      // is the last argument.
      const std::size_t close = line.find(">,", i);
      const std::size_t stop = close == std::string::npos ? line.find('>', i) : close;
      call.target = line.substr(i + 1, stop - i - 1);
      i = stop;
    }
  }
  if (call.name == "poll" || call.name == "ppoll") {
    const std::size_t array_end = line.find("}]", i);  // a target may hold "[" and "]"
    for (std::size_t at = line.find("fd=", i); at != std::string::npos && at < array_end;
         at = line.find("fd=", at + 3)) {
      std::size_t end = at + 3;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      // An entry with a negative descriptor has no digit after "fd=" and is skipped.
      if (end > at + 3) call.polled.push_back(std::stoi(line.substr(at + 3, end - at - 3)));
    }
  }
  const std::size_t quote = line.find('"', i);
  // strace pads the result to a column: ")      = 1".
  const std::size_t equals = line.rfind(" = ");
  // A quote after the last " = " would belong to the result, not to an argument.
  if (quote != std::string::npos && (equals == std::string::npos || quote < equals)) {
    std::size_t q = quote;
    call.text = Unescape(line, q);
  }
  if (equals == std::string::npos) return false;  // unfinished or interrupted
  try {
    // stoll stops at the first character that does not fit: "-1 EAGAIN" gives -1 and "0x2" gives
    // 0. A result of "?" throws and becomes -1.
    call.result = std::stoll(line.substr(equals + 3));
  } catch (const std::exception&) {
    call.result = -1;
  }
  return true;
}

}  // namespace

bool Syscall::On(int descriptor) const {
  if (fd == descriptor) return true;
  for (int p : polled) {
    if (p == descriptor) return true;
  }
  return false;
}

std::vector<Syscall> ReadStraceLog(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the strace log " + path);
  std::vector<Syscall> calls;
  std::string line;
  while (std::getline(in, line)) {
    Syscall call;
    if (ParseLine(line, call)) calls.push_back(call);
  }
  return calls;
}

std::vector<Segment> SplitAtKeys(const std::vector<Syscall>& calls, int caller_fd) {
  std::vector<Segment> segments;
  for (const Syscall& call : calls) {
    // End of file and failed reads bring no key; they are filed as ordinary calls under the key
    // before them.
    const bool key = (call.name == "read" || call.name == "recvfrom") && call.fd == caller_fd &&
                     call.result > 0;
    if (key) {
      segments.push_back({call.text, {}});
    } else if (!segments.empty()) {
      // Calls before the first key belong to no segment and are dropped.
      segments.back().calls.push_back(call);
    }
  }
  return segments;
}

}  // namespace paxly::bench
