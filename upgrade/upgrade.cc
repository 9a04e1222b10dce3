/*
 * Leads the sysop through the upgrade: introduction, one-line answer, layout check, conversion and
 * closing text. RunUpgrade holds the order, and the check has to precede ConvertAll because
 * conversion changes files one after another with no rollback here. Progress goes to the output
 * stream and reasons for stopping to the error stream. Exceptions from the check or the conversion
 * end as messages and the failure code.
 */
#include "upgrade/upgrade.h"

#include <istream>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/file_io_error.h"
#include "upgrade/convert_files.h"

namespace paxly {
namespace {

constexpr std::string_view kIntroduction[] = {
    "PAXUPGRD: upgrade of the Paxly data files from version 4.04 to version 4.05",
    "",
    "If you're upgrading from a version prior to version 4.04",
    "then you will have to upgrade to version 4.04 first!",
    "",
    "Make sure you don't have files in your paxly directory",
    "",
    "that have a SAV extention   IE:  ITEM_A.SAV",
    "",
    "YOU DID MAKE A BACKUP DIDN'T YOU?",
    "",
    "",
    "",
    "",
    "",
    "",
    "Press Y to upgrade now, or press N to abort the upgrade!",
};

constexpr std::string_view kCompletion[] = {
    "Upgrade is Complete!",
    "Your OLD item_x.dat file has been saved as ITEM_X.SAV!",
    "Your OLD CARD.DAT file has been saved as CARD.SAV!",
    "",
    "After you have determined that your upgrade has been",
    "successfull you may delete or archive them.",
};

// The answer is one line; a CR before its LF is part of the line end, not of the answer.
bool SysopAgrees(std::istream& in) {
  std::string answer;
  // Input that ends before any character counts as a refusal, while a "Y" at the end of input
  // without a newline is accepted. "Y\r" is trimmed to "Y"; "Yes" and " Y" decline.
  if (!std::getline(in, answer) && answer.empty()) return false;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer == "Y" || answer == "y";
}

// Taking the array by reference lets the compiler deduce N, so a text can grow without a count to
// maintain. The flush puts the question on the screen before the program blocks on the answer.
template <std::size_t N>
void WriteLines(std::ostream& out, const std::string_view (&lines)[N]) {
  for (std::string_view line : lines) out << line << '\n';
  out.flush();
}

// Speaks only for a file found already converted, so that a resumed run explains why it left that
// file alone; other outcomes print nothing.
void NoteEarlierRun(ConvertOutcome outcome, std::string_view name, std::string_view save_name,
                    std::ostream& out) {
  if (outcome != ConvertOutcome::kAlreadyConverted) return;
  out << " " << name << " was converted by an earlier run; its old file is " << save_name
      << "\n";
}

// Converts the ten item files and CARD.DAT in order.
void ConvertAll(const std::filesystem::path& directory, std::ostream& out) {
  for (char letter = 'A'; letter <= 'J'; ++letter) {
    // Flushed before the work starts, so if a conversion throws, the last progress line shows
    // which file it was on. The exception also leaves the loop, so later letters and CARD.DAT are
    // not attempted.
    out << "Converting ITEMS_" << letter << ".dat\n" << std::flush;
    const std::string name = std::string("ITEMS_") + letter;
    NoteEarlierRun(ConvertItemFile(directory, letter), name + ".DAT", name + ".SAV", out);
  }
  out << "Converting CARD.DAT\n" << std::flush;
  NoteEarlierRun(ConvertCardFile(directory), "CARD.DAT", "CARD.SAV", out);
}

}  // namespace

int RunUpgrade(const std::filesystem::path& directory, UpgradeConsole& console) {
  console.clear_screen();
  WriteLines(console.out, kIntroduction);
  // Declining returns 1, distinct from the 2 of a failure, and happens before any file is looked
  // at.
  if (!SysopAgrees(console.in)) return kUpgradeDeclined;
  try {
    // The check sits inside the try because reading the files can itself fail. It also runs before
    // the screen is cleared, so its message appears below the introduction.
    if (const std::optional<std::string> problem = FindLayoutProblem(directory)) {
      console.err << *problem << "; nothing was changed.\n";
      return kUpgradeFailed;
    }
    console.clear_screen();
    ConvertAll(directory, console.out);
  } catch (const FileIoError& error) {
    // Flushing first keeps the progress lines ahead of the error text when both streams reach the
    // same terminal.
    console.out.flush();
    console.err << "Run-time input/output error: " << error.file() << ": " << error.reason()
                << '\n';
    // Files converted before the exception stay converted; nothing is undone here.
    return kUpgradeFailed;
  } catch (const std::exception& error) {
    console.out.flush();
    console.err << "The upgrade stopped: " << error.what() << '\n';
    return kUpgradeFailed;
  }
  console.clear_screen();
  WriteLines(console.out, kCompletion);
  return kUpgradeDone;
}

}  // namespace paxly
