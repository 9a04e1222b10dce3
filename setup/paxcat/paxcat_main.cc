// PAXCAT: the catalogue as a spreadsheet. `export` writes the items (or the category table)
// as CSV on standard output; `import` checks a sheet as the editors check what the sysop
// types and, when every row passes, replaces the files in one step each under their locks.
// Works in the current directory, the store's. main only reads the command line and wires
// standard input and output, the clock and the lock retry messages to the two operations.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/category_table.h"
#include "common/command_line.h"
#include "common/file_io_error.h"
#include "common/item_files.h"
#include "setup/paxcat/catalog_export.h"
#include "setup/paxcat/catalog_import.h"

namespace {

// main sorts the command line into a Command, and Export or Import checks the operands, calls the
// operation on the current directory and returns the exit status. Bad usage is returned as a
// status through Usage(), while trouble with a file is thrown, by the output sink, the sheet's
// read callback or the reporter, and becomes status 3 in main. An export's CSV has standard output
// to itself, as its messages go to standard error.
constexpr int kRefusedExit = 1;
constexpr int kUsageExit = paxly::kUsageErrorExit;
constexpr int kFileErrorExit = 3;

constexpr char kUsage[] =
    "usage: paxcat export [LETTER...]    the items of categories A-J (default: all)\n"
    "       paxcat export --categories   the category table (STORES.DAT) as CSV\n"
    "       paxcat import [--categories] [--dry-run] [--add-profiles] FILE|-\n"
    "       paxcat --help | --version\n"
    "\n"
    "Run in the store's directory. Export writes UTF-8 CSV with a header row to\n"
    "standard output. Import replaces the items of each category the sheet has\n"
    "rows for with those rows, in order, numbered from 1 (with --categories: the\n"
    "categories it has rows for). Every cell is checked as paxsetup's editors\n"
    "check it; any fault refuses the whole sheet, one line per fault, and nothing\n"
    "is written. Each file is replaced in one step under the lock the editors\n"
    "take, so a running door sees the old catalogue or the new one.\n"
    "  --dry-run        check only\n"
    "  --add-profiles   add profiles WCSEC.DAT lacks (0 daily minutes), not refuse\n"
    "Exit status: 0 done, 1 sheet refused, 2 bad usage, 3 a file could not be\n"
    "read or written.\n";

// The lock retries go to standard error; a file that cannot be had is an error, not a box.
class StderrReporter : public paxly::FileProblemReporter {
 public:
  void OnLockRetry(int attempt) override {
    std::fprintf(stderr, "paxcat: LOCK RETRY %d (a door or paxsetup holds the file)\n", attempt);
  }
  void OnLockRetryEnd(int) override {}
  // Throwing leaves the operation at once, and main prints the file and the reason and exits with
  // 3.
  void FatalFileError(const std::string& file) override {
    throw paxly::FileIoError(file, "cannot be opened");
  }
};

// Returns the status so that a caller can end with "return Usage(...)"; the text is printed before
// the return, so a temporary string's c_str() will do as the problem.
int Usage(const char* problem) {
  std::fprintf(stderr, "paxcat: %s\n%s", problem, kUsage);
  return kUsageExit;
}

// The command line once sorted: the first word that is no option is the verb, later ones are
// operands, and options may stand anywhere. An empty verb means none was given.
struct Command {
  std::string verb;
  bool categories = false;
  bool dry_run = false;
  bool add_profiles = false;
  std::vector<std::string> operands;
};

int Export(const Command& command, paxly::FileProblemReporter& reporter,
           paxly::WaitClock& clock) {
  // Options and operands are checked before the first byte goes out, so a usage error leaves
  // standard output empty.
  if (command.dry_run || command.add_profiles) return Usage("export takes no --dry-run or --add-profiles");
  const paxly::setup::TextSink out = [](std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      throw paxly::FileIoError("standard output", std::strerror(errno));
    }
  };
  const auto directory = std::filesystem::current_path();
  if (command.categories) {
    if (!command.operands.empty()) return Usage("export --categories takes no letters");
    paxly::setup::ExportCategories(directory, out, reporter);
  } else {
    std::string letters;
    for (const std::string& operand : command.operands) {
      // CategoryIndex sees one character only, so an operand such as "AB" or an empty one is
      // refused rather than read as its first letter.
      const auto index = operand.size() == 1 ? paxly::CategoryIndex(operand[0]) : std::nullopt;
      if (!index) return Usage(("not a category letter A-J: " + operand).c_str());
      const char letter = paxly::CategoryLetter(*index);
      // A letter given twice is exported once, at its first place: "B A B" gives "BA".
      if (letters.find(letter) == std::string::npos) letters += letter;
    }
    if (letters.empty()) letters = "ABCDEFGHIJ";
    paxly::setup::ExportItems(directory, letters, out, reporter, clock);
  }
  // Output may still sit in the stdio buffer after the last fwrite, so a full disk may show only
  // here; without this check the export would end with 0 over a cut-off sheet.
  if (std::fflush(stdout) != 0) throw paxly::FileIoError("standard output", std::strerror(errno));
  return 0;
}

int Import(const Command& command, paxly::FileProblemReporter& reporter,
           paxly::WaitClock& clock) {
  if (command.operands.size() != 1) return Usage("import takes one FILE (or - for standard input)");
  const std::string& name = command.operands[0];
  // Binary mode hands the reader the bytes as stored, with no line-end translation on platforms
  // that have it.
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "paxcat: %s: %s\n", name.c_str(), std::strerror(errno));
    return kFileErrorExit;
  }
  // A count of 0 ends the sheet only when the stream has no error. A failed read throws instead,
  // so that a sheet cut short by it is not taken for a whole one and imported.
  paxly::setup::CsvReader sheet([in, &name](char* buffer, std::size_t size) {
    const std::size_t got = std::fread(buffer, 1, size, in);
    if (got == 0 && std::ferror(in)) throw paxly::FileIoError(name, std::strerror(errno));
    return got;
  });
  paxly::setup::ImportOptions options;
  options.source_name = name == "-" ? "(standard input)" : name;
  options.dry_run = command.dry_run;
  options.add_profiles = command.add_profiles;
  const auto directory = std::filesystem::current_path();
  const paxly::setup::ImportResult result =
      command.categories ? paxly::setup::ImportCategories(directory, sheet, options, reporter, clock)
                         : paxly::setup::ImportItems(directory, sheet, options, reporter, clock);
  if (in != stdin) std::fclose(in);
  // Faults are printed as they come in the result, before the line that sums up, and they name the
  // sheet themselves or not as the import made them.
  for (const std::string& fault : result.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  if (!result.ok()) {
    const std::string why =
        result.gave_up ? "gave up on the sheet after " + std::to_string(result.faults.size()) +
                             (result.faults.size() == 1 ? " fault" : " faults")
                       : "the sheet was refused";
    std::fprintf(stderr, "paxcat: %s; nothing was written\n", why.c_str());
    return kRefusedExit;
  }
  const char* done = command.dry_run ? "would be replaced (dry run: nothing written)" : "replaced";
  // A sheet without rows is no fault: this line is printed, the two reports below have nothing to
  // list, and the status is 0.
  if (result.categories.empty()) {
    std::fprintf(stderr, "paxcat: the sheet has no rows; nothing was changed\n");
  }
  // The category table is one file, so it gets one line with the letters joined: rows for A and C
  // print "AC". Items get a line per file in the loop below, which stops at once for the table.
  if (command.categories && !result.categories.empty()) {
    std::string letters;
    for (const auto& category : result.categories) letters += category.first;
    std::fprintf(stderr, "paxcat: STORES.DAT: categories %s %s\n", letters.c_str(), done);
  }
  for (const auto& [letter, count] : result.categories) {
    if (command.categories) break;
    std::fprintf(stderr, "paxcat: %s: %d item%s, %s\n", paxly::ItemFileName(letter).c_str(),
                 count, count == 1 ? "" : "s", done);
  }
  for (const std::string& profile : result.added_profiles) {
    std::fprintf(stderr, "paxcat: WCSEC.DAT: profile %s added (0 daily minutes)\n",
                 profile.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --help, --version and unknown options are answered as every program of ours answers
  // them; paxcat's own options, and "-" for standard input, are not for that check.
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg != "--categories" && arg != "--dry-run" && arg != "--add-profiles" && arg != "-") {
      words.emplace_back(arg);
    }
  }
  // A status here means the words have been answered, and main ends with it before any file is
  // opened; no status means go on.
  if (auto status = paxly::AnswerStandardOptions(words, {"paxcat", kUsage}, std::cout,
                                                 std::cerr)) {
    return *status;
  }
  Command command;
  // The second pass sees every argument again. A lone "-" is too short for the option test and
  // falls through, so "import --dry-run -" gives the verb "import" and the operand "-".
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--categories") {
      command.categories = true;
    } else if (arg == "--dry-run") {
      command.dry_run = true;
    } else if (arg == "--add-profiles") {
      command.add_profiles = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + std::string(arg)).c_str());
    } else if (command.verb.empty()) {
      command.verb = arg;
    } else {
      command.operands.emplace_back(arg);
    }
  }
  StderrReporter reporter;
  paxly::SystemWaitClock clock;
  try {
    if (command.verb == "export") return Export(command, reporter, clock);
    if (command.verb == "import") return Import(command, reporter, clock);
  } catch (const paxly::FileIoError& error) {
    // FileIoError has its own handler, ahead of the general one, because it carries the file and
    // the reason apart.
    std::fprintf(stderr, "paxcat: %s: %s\n", error.file().c_str(), error.reason().c_str());
    return kFileErrorExit;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "paxcat: %s\n", error.what());
    return kFileErrorExit;
  }
  // Reached only when the verb is neither of the two, or is missing.
  return Usage(command.verb.empty() ? "export or import?" : ("unknown command " + command.verb).c_str());
}
