#include "door/link/line_choice.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "platform/line.h"

namespace paxly {

bool CallerOnStdio(const std::string& line_name) {
  std::string base = line_name.substr(0, line_name.find(','));
  return base == "stdio" || base == "fd:0" || base == "fd:1";
}

std::optional<std::string> CallerLineSpec(const CallerInfo& caller, const Environment& env) {
  if (auto chosen = Lookup(env, "PAXLY_LINE")) return chosen;
  if (caller.CommType != DropCommType::kNotGiven) {
    // DOOR32.SYS's handle is only a hint: boards write -1 or 0 for a caller on standard I/O.
    if (IsSocketOrTerminal(caller.CommHandle)) return "fd:" + std::to_string(caller.CommHandle);
    return std::string("stdio");
  }
  if (caller.ComPort <= 0) return std::nullopt;
  if (auto device = Lookup(env, "PAXLY_COM" + std::to_string(caller.ComPort))) return device;
  // Never a serial device on a guess: under a board that runs doors on a pseudo-terminal,
  // that guess made the caller's own terminal the sysop's console.
  return std::string("stdio");
}

std::vector<int> NamedLineDescriptors(const std::string& line_name) {
  const std::string base = line_name.substr(0, line_name.find(','));
  if (base == "stdio") return {0, 1};
  if (base.rfind("fd:", 0) == 0) {
    int fd = -1;
    const char* first = base.data() + 3;
    const char* last = base.data() + base.size();
    auto [end, error] = std::from_chars(first, last, fd);
    if (error == std::errc() && end == last && fd >= 0) return {fd};
  }
  return {};
}

bool Utf8Caller(const Environment& env) {
  std::string value = Lookup(env, "PAXLY_CHARSET").value_or("");
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "utf8" || value == "utf-8";
}

std::optional<std::string> SafeNodeId(const Environment& env) {
  std::optional<std::string> id = Lookup(env, "WCNODEID");
  const bool safe = id && !id->empty() &&
                    id->find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos &&
                    id->find("..") == std::string::npos;
  if (!safe) return std::nullopt;
  return id;
}

std::string NodeIdForFiles(const Environment& env, int16_t node_number) {
  return SafeNodeId(env).value_or(std::to_string(node_number));
}

}  // namespace paxly
