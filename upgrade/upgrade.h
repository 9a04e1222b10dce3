#pragma once
// PAXUPGRD: the one-time conversion of a 4.04 installation's item files ITEMS_A.DAT ..
// ITEMS_J.DAT (1204-byte records to 1564) and CARD.DAT (533 bytes to 534) in the door's
// directory. Each old file is kept, renamed to the same name with the extension .SAV, and a
// new file in the current layout takes its name. No other file is touched.
//
// The sysop confirms with exactly "Y" or "y"; any other answer changes nothing. Before the
// first file is touched, every item file must be a whole number of 1204-byte records and
// CARD.DAT, if there is one, exactly 533 bytes: anything else is not a 4.04 file, and
// converting it would corrupt it. A .SAV name that already exists (in any letter case) stops
// the upgrade at that file, as an input/output error naming it; files converted before stay
// converted, the rest stay as they were. The one exception is a run that was stopped (a full
// disk, a kill): its .SAV files and converted files are recognised, and a second run finishes
// the job (see convert_files.h).

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace paxly {

inline constexpr int kUpgradeDone = 0;
inline constexpr int kUpgradeDeclined = 1;
inline constexpr int kUpgradeFailed = 2;

struct UpgradeConsole {
  std::istream& in;        // the sysop's answer: one line
  std::ostream& out;       // the dialogue
  std::ostream& err;       // why the upgrade stopped
  std::function<void()> clear_screen;
};

// Runs the whole dialogue and conversion in `directory`; returns the exit code.
int RunUpgrade(const std::filesystem::path& directory, UpgradeConsole& console);

}  // namespace paxly
