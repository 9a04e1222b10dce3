#pragma once
// PREF.DAT (the setup program's own options) and OLPREF.DAT (the door's online preferences),
// one record each at position 0.
//
// PREF.DAT, SetupPreferences, 5 bytes:
//   offset  size  type  field
//   0       1     bool  ExplodingWindows
//   1       1     bool  SoundEffects
//   2       1     bool  InsertByDefault
//   3       1     bool  CursorAtEnd
//   4       1     bool  EraseOnFirstKey
// A new PREF.DAT holds five zero bytes.
//
// OLPREF.DAT, DoorPreferences, 73 bytes:
//   offset  size  type               field
//   0       1     bool               DownloadReceipt        (new file: false)
//   1       1     bool               PermitLogoff           (new file: true)
//   2       1     bool               QuietAlways            (new file: false)
//   3       1     bool               FormFeedAfterLastchg   (new file: false)
//   4       31    CountedString[30]  LastchgName, upper case (new file: empty)
//   35      2     CountedString[1]   CurrencySign           (new file: "$")
//   37      36    CountedString[35]  ProtocolPath, upper case (new file: empty)
//
// Records keep the bytes they were read from; saving overwrites the flags that changed and
// every counted string (zero-filled behind its text).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

inline constexpr std::size_t kSetupPreferencesSize = 5;
inline constexpr std::size_t kDoorPreferencesSize = 73;
inline constexpr char kSetupPreferencesFileName[] = "PREF.DAT";
inline constexpr char kDoorPreferencesFileName[] = "OLPREF.DAT";
inline constexpr std::size_t kLastchgNameCapacity = 30;

struct SetupPreferences {
  bool ExplodingWindows = false;
  bool SoundEffects = false;
  bool InsertByDefault = false;
  bool CursorAtEnd = false;
  bool EraseOnFirstKey = false;
  std::array<std::uint8_t, kSetupPreferencesSize> raw{};

  static SetupPreferences Defaults() { return {}; }
  static SetupPreferences Decode(ConstByteSpan record);  // kSetupPreferencesSize bytes
  std::array<std::uint8_t, kSetupPreferencesSize> Encode() const;
  bool operator==(const SetupPreferences&) const = default;
};

struct DoorPreferences {
  bool DownloadReceipt = false;
  bool PermitLogoff = false;
  bool QuietAlways = false;
  bool FormFeedAfterLastchg = false;
  std::string LastchgName;
  std::string CurrencySign;
  std::string ProtocolPath;
  std::array<std::uint8_t, kDoorPreferencesSize> raw{};

  // A new OLPREF.DAT: permit logoff on, currency sign "$", everything else off or empty.
  static DoorPreferences Defaults();
  static DoorPreferences Decode(ConstByteSpan record);  // kDoorPreferencesSize bytes
  std::array<std::uint8_t, kDoorPreferencesSize> Encode() const;
  bool operator==(const DoorPreferences&) const = default;
};

// The setup program's loads: a missing file is created holding `in_memory` (the defaults on a
// first start) and that record is returned; otherwise record 0 is read. A file that fails to
// open for another reason, or holds no whole record, throws FileIoError.
SetupPreferences LoadSetupPreferences(const std::filesystem::path& directory,
                                      const SetupPreferences& in_memory = {});
DoorPreferences LoadDoorPreferencesForSetup(const std::filesystem::path& directory,
                                            const DoorPreferences& in_memory =
                                                DoorPreferences::Defaults());

// After the setup program's start-up load: an empty LastchgName shows the sysop's name in
// upper case (at most 30 characters), in memory only.
void FillLastchgName(DoorPreferences& preferences, std::string_view sysop_name);

// Writes record 0 (creating the file when missing) through a temporary file renamed over the
// old one. Throws FileIoError.
void SaveSetupPreferences(const std::filesystem::path& directory, const SetupPreferences& prefs);
void SaveDoorPreferences(const std::filesystem::path& directory, const DoorPreferences& prefs);

// The door's load: a file that cannot be opened is fatal, named "OLPREF.DAT"; a file without a
// whole record throws FileIoError.
DoorPreferences LoadDoorPreferences(const std::filesystem::path& directory,
                                    FileProblemReporter& reporter);

}  // namespace paxly
