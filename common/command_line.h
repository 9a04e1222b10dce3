#pragma once
// The options every program of ours answers in the same way, before it does anything else
// (no file touched, no console opened): --help or -h prints the usage on standard output
// and exits 0, --version prints the program's name and version and exits 0, and any other
// word that starts with '-' is refused with the usage on standard error and status 2, so
// that a mistyped option is never taken for a file or directory name.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace paxly {

inline constexpr int kUsageErrorExit = 2;

struct ProgramUsage {
  std::string_view name;  // "paxly", as the program is installed
  std::string_view text;  // the usage and a short help, starting with "usage: "
};

// "paxly 4.05\n"
std::string VersionLine(std::string_view program);

// Looks at `words`, the arguments where an option may stand (a program whose own arguments
// may start with '-', such as the protocol driver's, passes only the first). Returns the
// exit status when the program is to end at once (having answered on `out` or `err`),
// nothing when it is to go on.
std::optional<int> AnswerStandardOptions(const std::vector<std::string>& words,
                                         const ProgramUsage& usage, std::ostream& out,
                                         std::ostream& err);

// The same for a main's argv: the arguments from index 1 up to, not including, `end`
// (default: all of them).
std::optional<int> AnswerStandardOptions(int argc, char** argv, const ProgramUsage& usage,
                                         std::ostream& out, std::ostream& err, int end = -1);

}  // namespace paxly
