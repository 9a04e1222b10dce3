/*
 * Converts two fixed-size option records between bytes and structs, and loads and saves them as
 * record 0 of their files. Decode fills the fields and keeps the bytes as read in raw; Encode
 * starts from raw and applies the fields, so untouched bytes go back as they were. The setup
 * program's loads supply a record to write when the file is missing, while the door's load
 * requires the file. Saving does not refresh raw, which keeps the bytes the object started with.
 */
#include "common/preferences.h"

#include "common/counted_string.h"
#include "common/dos_path.h"
#include "common/field_update.h"
#include "common/single_record_file.h"

namespace paxly {
namespace {

// These offsets are the on-disk layout; moving one makes existing files read into the wrong
// fields.
constexpr std::size_t kExplodingWindows = 0;
constexpr std::size_t kSoundEffects = 1;
constexpr std::size_t kInsertByDefault = 2;
constexpr std::size_t kCursorAtEnd = 3;
constexpr std::size_t kEraseOnFirstKey = 4;

constexpr std::size_t kDownloadReceipt = 0;
constexpr std::size_t kPermitLogoff = 1;
constexpr std::size_t kQuietAlways = 2;
constexpr std::size_t kFormFeedAfterLastchg = 3;
// A counted string takes one byte more than its capacity, for its length. The name therefore ends
// at 4 + 31 = 35, the currency sign at 35 + 2 = 37 and the path at 37 + 36 = 73, which is
// kDoorPreferencesSize.
constexpr std::size_t kLastchgName = 4;
constexpr std::size_t kCurrencySign = 35, kCurrencyCapacity = 1;
constexpr std::size_t kProtocolPath = 37, kProtocolCapacity = 35;

// Changes a to z and leaves other bytes alone, whatever the locale.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

SetupPreferences SetupPreferences::Decode(ConstByteSpan record) {
  // Comes first because copy_n below reads a fixed number of bytes, whatever the size of the span.
  CheckFieldBounds(record.size(), 0, kSetupPreferencesSize);
  SetupPreferences p;
  p.ExplodingWindows = GetBool(record, kExplodingWindows);
  p.SoundEffects = GetBool(record, kSoundEffects);
  p.InsertByDefault = GetBool(record, kInsertByDefault);
  p.CursorAtEnd = GetBool(record, kCursorAtEnd);
  p.EraseOnFirstKey = GetBool(record, kEraseOnFirstKey);
  std::copy_n(record.begin(), kSetupPreferencesSize, p.raw.begin());
  return p;
}

std::array<std::uint8_t, kSetupPreferencesSize> SetupPreferences::Encode() const {
  // Works on a copy of raw, because a flag may be stored as a byte other than 1 and has to survive
  // a save that does not change it.
  auto out = raw;
  UpdateBool(out, kExplodingWindows, ExplodingWindows);
  UpdateBool(out, kSoundEffects, SoundEffects);
  UpdateBool(out, kInsertByDefault, InsertByDefault);
  UpdateBool(out, kCursorAtEnd, CursorAtEnd);
  UpdateBool(out, kEraseOnFirstKey, EraseOnFirstKey);
  return out;
}

DoorPreferences DoorPreferences::Defaults() {
  DoorPreferences p;
  p.PermitLogoff = true;
  p.CurrencySign.assign(1, '$');  // not = "$": GCC 12 warns falsely (-Wrestrict)
  // Brings raw into line with the fields. operator== compares raw as well, so without this step
  // the defaults would differ from the same record read back from a new file.
  p.raw = p.Encode();
  return p;
}

DoorPreferences DoorPreferences::Decode(ConstByteSpan record) {
  CheckFieldBounds(record.size(), 0, kDoorPreferencesSize);
  DoorPreferences p;
  p.DownloadReceipt = GetBool(record, kDownloadReceipt);
  p.PermitLogoff = GetBool(record, kPermitLogoff);
  p.QuietAlways = GetBool(record, kQuietAlways);
  p.FormFeedAfterLastchg = GetBool(record, kFormFeedAfterLastchg);
  p.LastchgName = GetCountedString(record, kLastchgName, kLastchgNameCapacity);
  p.CurrencySign = GetCountedString(record, kCurrencySign, kCurrencyCapacity);
  p.ProtocolPath = GetCountedString(record, kProtocolPath, kProtocolCapacity);
  std::copy_n(record.begin(), kDoorPreferencesSize, p.raw.begin());
  return p;
}

std::array<std::uint8_t, kDoorPreferencesSize> DoorPreferences::Encode() const {
  // Starting from raw also keeps leftover bytes behind a short string when that string has not
  // changed.
  auto out = raw;
  UpdateBool(out, kDownloadReceipt, DownloadReceipt);
  UpdateBool(out, kPermitLogoff, PermitLogoff);
  UpdateBool(out, kQuietAlways, QuietAlways);
  UpdateBool(out, kFormFeedAfterLastchg, FormFeedAfterLastchg);
  UpdateCountedString(out, kLastchgName, kLastchgNameCapacity, LastchgName);
  UpdateCountedString(out, kCurrencySign, kCurrencyCapacity, CurrencySign);
  UpdateCountedString(out, kProtocolPath, kProtocolCapacity, ProtocolPath);
  return out;
}

SetupPreferences LoadSetupPreferences(const std::filesystem::path& directory,
                                      const SetupPreferences& in_memory) {
  // The encoded record is what a missing file is created with. Decoding the returned bytes gives
  // the caller a raw that matches the file in both cases.
  return SetupPreferences::Decode(LoadOrCreateRecord(
      FindInDirectory(directory, kSetupPreferencesFileName), in_memory.Encode()));
}

DoorPreferences LoadDoorPreferencesForSetup(const std::filesystem::path& directory,
                                            const DoorPreferences& in_memory) {
  return DoorPreferences::Decode(LoadOrCreateRecord(
      FindInDirectory(directory, kDoorPreferencesFileName), in_memory.Encode()));
}

void FillLastchgName(DoorPreferences& preferences, std::string_view sysop_name) {
  if (!preferences.LastchgName.empty()) return;
  // Cut to the field's capacity before it is stored; a shorter name is taken whole, and an empty
  // one leaves the field empty.
  std::string name(sysop_name.substr(0, kLastchgNameCapacity));
  for (char& c : name) c = UpperAscii(c);
  // raw is left alone, so Encode sees this as a changed field: saving the same object later writes
  // the name to the file.
  preferences.LastchgName = name;
}

void SaveSetupPreferences(const std::filesystem::path& directory, const SetupPreferences& prefs) {
  // Looking the name up in the directory lets a save replace an existing "Pref.Dat" instead of
  // adding a second file in another case.
  SaveRecordZero(FindInDirectory(directory, kSetupPreferencesFileName), prefs.Encode());
}

void SaveDoorPreferences(const std::filesystem::path& directory, const DoorPreferences& prefs) {
  SaveRecordZero(FindInDirectory(directory, kDoorPreferencesFileName), prefs.Encode());
}

DoorPreferences LoadDoorPreferences(const std::filesystem::path& directory,
                                    FileProblemReporter& reporter) {
  // Takes a size instead of a default record, as there is nothing to create here. The file name is
  // passed again as the name to report.
  return DoorPreferences::Decode(LoadRequiredRecord(
      FindInDirectory(directory, kDoorPreferencesFileName), kDoorPreferencesSize,
      kDoorPreferencesFileName, reporter));
}

}  // namespace paxly
