/*
 * Screens a program's arguments in two passes over one word list, help and version first and
 * refusals second, the argv form merely copying its range into strings before delegating.
 */
#include "common/command_line.h"

#include <algorithm>

#include "common/version.h"

namespace paxly {

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + kPaxlyVersion + "\n";
}

std::optional<int> AnswerStandardOptions(const std::vector<std::string>& words,
                                         const ProgramUsage& usage, std::ostream& out,
                                         std::ostream& err) {
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") {
      out << usage.text << std::flush;
      return 0;
    }
    if (word == "--version") {
      out << VersionLine(usage.name) << std::flush;
      return 0;
    }
  }
  // This pass has to wait for the first to finish: for "-x --version" the version is printed and 0
  // returned, where a single loop would stop at -x.
  for (const std::string& word : words) {
    if (!word.empty() && word[0] == '-') {
      err << usage.name << ": unknown option " << word << "\n" << usage.text << std::flush;
      return kUsageErrorExit;
    }
  }
  return std::nullopt;
}

std::optional<int> AnswerStandardOptions(int argc, char** argv, const ProgramUsage& usage,
                                         std::ostream& out, std::ostream& err, int end) {
  // A negative end means argc, and a larger one is cut to argc.
  const int last = end < 0 ? argc : std::min(argc, end);
  std::vector<std::string> words;
  for (int i = 1; i < last; ++i) words.emplace_back(argv[i]);
  return AnswerStandardOptions(words, usage, out, err);
}

}  // namespace paxly
