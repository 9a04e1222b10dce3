#pragma once
// The security profiles the setup program checks typed profile names against.
//
// WCSEC.DAT, the setup program's own list: 13-byte records, one ProfileEntry per profile.
//   offset  size  type               field
//   0       11    CountedString[10]  ProfileName, blank-padded to exactly 10 characters
//   11      2     int16              DailyMinutes
// Its last-modified time carries meaning: after a rebuild it equals SECLEVEL.DAT's, and a
// difference between the two is what triggers the next rebuild.
//
// SECLEVEL.DAT, Wildcat 3.xx's own profile file in the Wildcat home directory, read only:
// 592-byte records of which two fields are used.
//   offset  size  type                    use
//   0       11    CountedString (length   the name; its first 10 characters, blank-padded,
//                 may claim more than 10)  become ProfileName
//   578     2     int16                   the daily time limit, becomes DailyMinutes
//
// Names are compared padded to 10 characters, exactly (case-sensitive).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "common/dos_path.h"
#include "common/shared_file.h"

namespace paxly {

inline constexpr std::size_t kProfileEntrySize = 13;
inline constexpr std::size_t kSecLevelRecordSize = 592;
inline constexpr std::size_t kProfileNameLength = 10;
inline constexpr char kProfileListFileName[] = "WCSEC.DAT";
inline constexpr char kSecLevelFileName[] = "seclevel.dat";

struct ProfileEntry {
  std::string ProfileName;  // as stored: normally exactly 10 characters
  std::int16_t DailyMinutes = 0;
  std::array<std::uint8_t, kProfileEntrySize> raw{};

  static ProfileEntry Make(std::string_view name, std::int16_t daily_minutes);
  static ProfileEntry Decode(ConstByteSpan record);  // kProfileEntrySize bytes
  std::array<std::uint8_t, kProfileEntrySize> Encode() const;
  bool operator==(const ProfileEntry&) const = default;
};

// `name` cut or blank-padded to 10 characters.
std::string PadProfileName(std::string_view name);

// The entry a SECLEVEL.DAT record (kSecLevelRecordSize bytes) gives.
ProfileEntry ProfileFromSecLevel(ConstByteSpan record);

// Makes sure WCSEC.DAT exists: a missing file is created empty. Any other failure throws
// FileIoError; an existing file is never truncated.
void EnsureProfileList(const std::filesystem::path& directory);

// Every entry of WCSEC.DAT in order (a partial tail is not an entry); none when it is missing.
std::vector<ProfileEntry> ReadProfileList(const std::filesystem::path& directory);

// The daily minutes of the profile named `name` (padded or cut to 10), if WCSEC.DAT lists it.
std::optional<std::int16_t> LookupProfile(const std::filesystem::path& directory,
                                          std::string_view name);

// Appends a profile (name padded or cut to 10) at the end of WCSEC.DAT, creating it if needed.
void AddProfile(const std::filesystem::path& directory, std::string_view name,
                std::int16_t daily_minutes);

// What the setup program shows while the list is refreshed; it also does the pauses.
class ProfileRefreshScreen {
 public:
  virtual ~ProfileRefreshScreen() = default;
  virtual void ShowLockedOut() = 0;            // " LOCK prevents WCSEC.DAT validation!  "
  virtual void ShowValidating() = 0;           // "    Validating WCSEC.DAT status!    "
  virtual void ShowUpToDate() = 0;             // " WCSEC.DAT does not need refreshing!"
  virtual void BeginRebuild() = 0;             // the "[WCSEC.DAT Refresh]" window
  virtual void ShowEntry(const ProfileEntry& entry) = 0;
  virtual void EndRebuild() = 0;
};

enum class RefreshOutcome { kRebuilt, kUpToDate, kLockedOut };

// SECLEVEL.DAT held by the BBS is tried this many times, counted from 0, before the refresh
// is skipped.
inline constexpr int kSecLevelLockAttempts = 6;

// Rebuilds WCSEC.DAT in `directory` from SECLEVEL.DAT in the Wildcat home directory (a DOS
// path ending in "\", mapped through `environment`) when the two time stamps differ; a missing
// WCSEC.DAT always differs. The new list is written to a temporary file and renamed over the
// old one, then given SECLEVEL.DAT's time stamp. A missing SECLEVEL.DAT is fatal through
// `reporter` ("SECLEVEL.DAT"); a locked one is retried (the "LOCK RETRY " counter through
// `reporter`, blanked after two or more attempts) and then skipped, leaving the old list.
// Other failures throw FileIoError.
RefreshOutcome RefreshProfileList(const std::filesystem::path& directory,
                                  std::string_view wildcat_home,
                                  const EnvironmentLookup& environment,
                                  ProfileRefreshScreen& screen, FileProblemReporter& reporter,
                                  WaitClock& clock);

}  // namespace paxly
