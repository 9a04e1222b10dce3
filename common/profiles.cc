/*
 * Keeps WCSEC.DAT as a compact copy of the names and daily minutes in SECLEVEL.DAT and answers
 * name lookups from that copy. Names are padded both when an entry is made and when it is looked
 * up, so trailing blanks never decide a match. A refresh compares the time stamps of the two
 * files, copies the records through a temporary file when they differ, and sets the stamp last.
 * That stamp is the state one refresh leaves for the next: it marks a finished copy.
 */
#include "common/profiles.h"

#include <string>

#include "common/atomic_file.h"
#include "common/counted_string.h"
#include "common/field_update.h"
#include "common/file_io_error.h"
#include "common/missing_file.h"
#include "common/record_file.h"

namespace paxly {
namespace {

constexpr std::size_t kProfileName = 0;
constexpr std::size_t kDailyMinutes = 11;
constexpr std::size_t kSecLevelName = 0;
constexpr std::size_t kSecLevelMinutes = 578;
constexpr char kSecLevelFatalName[] = "SECLEVEL.DAT";

std::filesystem::path ListPath(const std::filesystem::path& directory) {
  return FindInDirectory(directory, kProfileListFileName);
}

// The refresh blanks its retry text only after two or more failed attempts.
class RefreshRetryReporter : public FileProblemReporter {
 public:
  explicit RefreshRetryReporter(FileProblemReporter& inner) : inner_(inner) {}
  void OnLockRetry(int attempt) override { inner_.OnLockRetry(attempt); }
  void OnLockRetryEnd(int attempts_shown) override {
    if (attempts_shown >= 2) inner_.OnLockRetryEnd(attempts_shown);
  }
  void FatalFileError(const std::string& file) override { inner_.FatalFileError(file); }

 private:
  FileProblemReporter& inner_;
};

std::optional<std::filesystem::file_time_type> ListStamp(const std::filesystem::path& path) {
  OpenOptions options;
  options.access = Access::kRead;
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) return std::nullopt;  // counts as stamp 0: always rebuilt
  const auto stamp = opened.file->ModifiedTime();
  opened.file->Close();
  return stamp;
}

// Copies record k of SECLEVEL.DAT to entry k of the new list, duplicates included. The caller
// holds the source against writers, so the count taken before the loop stays right. An exception
// in the loop skips Commit, and the old list is not replaced.
void Rebuild(RecordFile& seclevel, const std::filesystem::path& list_path,
             ProfileRefreshScreen& screen) {
  screen.BeginRebuild();
  AtomicFile rewrite = AtomicFile::Begin(list_path);
  const std::int64_t count = seclevel.Count();
  std::vector<std::uint8_t> record(kSecLevelRecordSize);
  seclevel.Seek(0);
  for (std::int64_t k = 0; k < count; ++k) {
    seclevel.Read(record);
    const ProfileEntry entry = ProfileFromSecLevel(record);
    screen.ShowEntry(entry);
    rewrite.Write(entry.Encode());
  }
  rewrite.Commit();
}

}  // namespace

std::string PadProfileName(std::string_view name) {
  std::string padded(name.substr(0, kProfileNameLength));
  padded.resize(kProfileNameLength, ' ');
  return padded;
}

ProfileEntry ProfileEntry::Make(std::string_view name, std::int16_t daily_minutes) {
  ProfileEntry entry;
  entry.ProfileName = PadProfileName(name);
  entry.DailyMinutes = daily_minutes;
  // Encode starts from raw, still zero here, so both fields must be set first. Storing the result
  // makes this entry equal to one decoded from the same bytes, since operator== compares raw as
  // well.
  entry.raw = entry.Encode();
  return entry;
}

ProfileEntry ProfileEntry::Decode(ConstByteSpan record) {
  CheckFieldBounds(record.size(), 0, kProfileEntrySize);
  ProfileEntry entry;
  entry.ProfileName = GetCountedString(record, kProfileName, kProfileNameLength);
  entry.DailyMinutes = GetInt16(record, kDailyMinutes);
  std::copy_n(record.begin(), kProfileEntrySize, entry.raw.begin());
  return entry;
}

std::array<std::uint8_t, kProfileEntrySize> ProfileEntry::Encode() const {
  auto out = raw;
  UpdateCountedString(out, kProfileName, kProfileNameLength, ProfileName);
  PutInt16(out, kDailyMinutes, DailyMinutes);
  return out;
}

ProfileEntry ProfileFromSecLevel(ConstByteSpan record) {
  CheckFieldBounds(record.size(), 0, kSecLevelRecordSize);
  return ProfileEntry::Make(GetCountedString(record, kSecLevelName, kProfileNameLength),
                            GetInt16(record, kSecLevelMinutes));
}

void EnsureProfileList(const std::filesystem::path& directory) {
  OpenOptions options;
  options.creation = Creation::kCreateIfMissing;
  const auto path = ListPath(directory);
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  opened.file->Close();
}

std::vector<ProfileEntry> ReadProfileList(const std::filesystem::path& directory) {
  const auto path = ListPath(directory);
  auto opened = RecordFile::Open(path, kProfileEntrySize, Access::kRead);
  // A missing list has no open file either, so this test must come before the throw below.
  if (opened.status == OpenStatus::kNotFound) return {};
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  std::vector<ProfileEntry> entries;
  std::vector<std::uint8_t> record(kProfileEntrySize);
  while (!opened.file->Eof()) {
    opened.file->Read(record);
    entries.push_back(ProfileEntry::Decode(record));
  }
  opened.file->Close();
  return entries;
}

// Reads the whole list again on each call, so entries added since the last one are seen. The first
// match wins when a name occurs twice. No value means the name is not listed, which differs from a
// listed profile with 0 minutes.
std::optional<std::int16_t> LookupProfile(const std::filesystem::path& directory,
                                          std::string_view name) {
  const std::string wanted = PadProfileName(name);
  for (const ProfileEntry& entry : ReadProfileList(directory)) {
    if (PadProfileName(entry.ProfileName) == wanted) return entry.DailyMinutes;
  }
  return std::nullopt;
}

void AddProfile(const std::filesystem::path& directory, std::string_view name,
                std::int16_t daily_minutes) {
  const auto path = ListPath(directory);
  OpenOptions options;
  options.creation = Creation::kCreateIfMissing;
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  RecordFile file(std::move(*opened.file), kProfileEntrySize);
  // Count() ignores a partial tail, so the new entry starts on a record boundary: a 27-byte file
  // counts as 2 records and the write goes to byte 26. Existing names are not checked, and a later
  // duplicate stays hidden behind the first in LookupProfile.
  file.Seek(file.Count());
  file.Write(ProfileEntry::Make(name, daily_minutes).Encode());
  file.Close();
}

RefreshOutcome RefreshProfileList(const std::filesystem::path& directory,
                                  std::string_view wildcat_home,
                                  const EnvironmentLookup& environment,
                                  ProfileRefreshScreen& screen, FileProblemReporter& reporter,
                                  WaitClock& clock) {
  const auto seclevel_path =
      MapDosPath(std::string(wildcat_home) + kSecLevelFileName, environment, directory);
  OpenOptions options;
  options.access = Access::kRead;
  // Held until the copy is done, this keeps SECLEVEL.DAT from changing between the reading of its
  // stamp and of its last record.
  options.sharing = Sharing::kDenyWrite;
  LockRetryPolicy policy;
  policy.max_attempts = kSecLevelLockAttempts;
  policy.first_attempt_number = 0;
  policy.wait_after_last_attempt = false;  // the sixth failure ends the wait at once
  RefreshRetryReporter retry_reporter(reporter);
  RetryResult opened = OpenWithRetry(seclevel_path, options, policy, retry_reporter, clock);
  if (opened.outcome == RetryOutcome::kNotFound) {
    // The code below dereferences the opened file, so this call must leave the function.
    EndWithFatalFileError(reporter, kSecLevelFatalName, "open: " + opened.last.reason);
  }
  if (opened.outcome == RetryOutcome::kGaveUp) {
    screen.ShowLockedOut();
    return RefreshOutcome::kLockedOut;
  }
  RecordFile seclevel(std::move(*opened.last.file), kSecLevelRecordSize);
  const auto seclevel_stamp = seclevel.file().ModifiedTime();
  screen.ShowValidating();
  const auto list_path = ListPath(directory);
  // Equality, not age, decides: a list one second newer than SECLEVEL.DAT is rebuilt too, and an
  // empty stamp equals no real one.
  if (ListStamp(list_path) == seclevel_stamp) {
    screen.ShowUpToDate();
    seclevel.Close();
    return RefreshOutcome::kUpToDate;
  }
  Rebuild(seclevel, list_path, screen);
  seclevel.Close();
  OpenOptions list_options;
  OpenResult list = SharedFile::Open(list_path, list_options);
  if (!list.file) throw FileIoError(list_path.string(), "open: " + list.reason);
  // Commit puts a new file in place with a time of its own, so the stamp has to be set afterwards.
  // If a step before this one fails, the stamps normally still differ and the next refresh copies
  // again.
  list.file->SetModifiedTime(seclevel_stamp);
  list.file->Close();
  screen.EndRebuild();
  return RefreshOutcome::kRebuilt;
}

}  // namespace paxly
