#include "upgrade/convert_files.h"

#include <cstdint>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/card_setup.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "common/shared_file.h"

namespace paxly {
namespace {

using Bytes = std::string;

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'J';
constexpr std::string_view kCardSaveName = "CARD.SAV";

// One old file and what becomes of it.
struct OldFile {
  std::string name;       // ITEMS_A.DAT, CARD.DAT: the name the new file gets
  std::string save_name;  // ITEMS_A.SAV, CARD.SAV: where the old file is kept
  bool is_card = false;
};

OldFile ItemFile(char letter) {
  return {ItemFileName(letter), std::string("ITEMS_") + letter + ".SAV", false};
}

OldFile CardFile() { return {std::string(kCardFileName), std::string(kCardSaveName), true}; }

bool InOldLayout(const OldFile& file, std::size_t size) {
  return file.is_card ? size == kCardRecordSize404 : size % kItemRecordSize404 == 0;
}

ConstByteSpan AsBytes(const Bytes& text) {
  return ConstByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The new file for old contents: every whole old record converted, in order.
Bytes Converted(const OldFile& file, const Bytes& old) {
  Bytes out;
  if (file.is_card) {
    if (old.size() < kCardRecordSize404) return out;
    const auto record = ConvertCardSetup404(AsBytes(old).first(kCardRecordSize404));
    return Bytes(record.begin(), record.end());
  }
  for (std::size_t at = 0; at + kItemRecordSize404 <= old.size(); at += kItemRecordSize404) {
    const auto record = ConvertItem404(AsBytes(old).subspan(at, kItemRecordSize404));
    out.append(record.begin(), record.end());
  }
  return out;
}

// The whole file, or nothing when there is no file by that name.
std::optional<Bytes> ReadIfThere(const std::filesystem::path& path) {
  OpenResult opened = SharedFile::Open(path, OpenOptions{Access::kRead});
  if (opened.status == OpenStatus::kNotFound) return std::nullopt;
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  Bytes bytes = opened.file->ReadRest(0);
  opened.file->Close();
  return bytes;
}

// Where a file stands. A run can be stopped at any moment (a full disk, a kill, a power
// cut); the order of its steps leaves one of these states, and a second run goes on from it.
enum class FileState {
  kMissing,        // no old file
  kOld,            // the old file, nothing kept yet: to convert
  kOldAlsoKept,    // stopped after the old file got its .SAV name too: to convert
  kConverted,      // stopped after the new file took the name: nothing left to do
  kSaveInTheWay,   // a .SAV that is not this file's old contents: refused, never replaced
};

struct Survey {
  FileState state = FileState::kMissing;
  std::filesystem::path path;       // the old or new file, under the case it has
  std::filesystem::path save_path;  // the .SAV under the case it has
  Bytes contents;                   // of the file at `path`
};

Survey SurveyFile(const std::filesystem::path& directory, const OldFile& file) {
  Survey survey;
  survey.path = FindInDirectory(directory, file.name);
  survey.save_path = FindInDirectory(directory, file.save_name);
  std::optional<Bytes> contents = ReadIfThere(survey.path);
  std::optional<Bytes> saved = ReadIfThere(survey.save_path);
  if (contents) survey.contents = std::move(*contents);
  if (!saved) {
    survey.state = contents ? FileState::kOld : FileState::kMissing;
    return survey;
  }
  const bool saved_is_old = InOldLayout(file, saved->size());
  if (contents && saved_is_old && survey.contents == Converted(file, *saved)) {
    survey.state = FileState::kConverted;
  } else if (contents && saved_is_old && survey.contents == *saved) {
    survey.state = FileState::kOldAlsoKept;
  } else {
    survey.state = FileState::kSaveInTheWay;
  }
  return survey;
}

// A missing item file is an empty category: an empty file is made, so that both the .SAV and
// the new file exist afterwards, as for any other category.
void EnsureItemFile(const std::filesystem::path& path) {
  OpenOptions options;
  options.access = Access::kRead;
  options.creation = Creation::kCreateIfMissing;
  OpenResult opened = SharedFile::Open(path, options);
  if (!opened.file) throw FileIoError(path.string(), "open: " + opened.reason);
  opened.file->Close();
}

ConvertOutcome Convert(const std::filesystem::path& directory, const OldFile& file) {
  const std::filesystem::path target = directory / file.name;
  RemoveLeftoverTemporaries(target);
  if (!file.is_card) EnsureItemFile(FindInDirectory(directory, file.name));
  const Survey survey = SurveyFile(directory, file);
  switch (survey.state) {
    case FileState::kMissing:
      throw FileIoError(target.string(), "open: " + std::make_error_code(
                                                        std::errc::no_such_file_or_directory)
                                                        .message());
    case FileState::kConverted:
      return ConvertOutcome::kAlreadyConverted;
    case FileState::kSaveInTheWay:
      throw FileIoError(survey.path.string(), "keep as " + file.save_name + ": " +
                                                  survey.save_path.filename().string() +
                                                  " already exists");
    case FileState::kOld:
    case FileState::kOldAlsoKept:
      break;
  }
  // The new file takes the name in capitals; an old name in another case moves first, in one
  // step, so that the name never denotes two files or none.
  if (survey.path != target) {
    std::error_code error;
    std::filesystem::rename(survey.path, target, error);
    if (error) throw FileIoError(survey.path.string(), "rename to " + file.name + ": " +
                                                           error.message());
  }
  AtomicFile converted = AtomicFile::Begin(target);
  converted.Write(AsBytes(Converted(file, survey.contents)));
  if (survey.state == FileState::kOldAlsoKept) {
    converted.Commit();
  } else {
    converted.CommitKeepingOld(directory / file.save_name);
  }
  return ConvertOutcome::kConverted;
}

std::optional<std::string> LayoutProblem(const std::filesystem::path& directory,
                                         const OldFile& file) {
  const Survey survey = SurveyFile(directory, file);
  if (survey.state == FileState::kMissing || survey.state == FileState::kConverted) {
    return std::nullopt;
  }
  const std::size_t size = survey.contents.size();
  if (InOldLayout(file, size)) return std::nullopt;
  const std::string name = survey.path.filename().string();
  if (file.is_card) {
    return name + " is " + std::to_string(size) + " bytes long, not " +
           std::to_string(kCardRecordSize404) + ": it is not a version 4.04 card file";
  }
  return name + " is " + std::to_string(size) + " bytes long, not a whole number of " +
         std::to_string(kItemRecordSize404) +
         "-byte records: it is not a version 4.04 item file";
}

}  // namespace

std::optional<std::string> FindLayoutProblem(const std::filesystem::path& directory) {
  for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) {
    if (auto problem = LayoutProblem(directory, ItemFile(letter))) return problem;
  }
  return LayoutProblem(directory, CardFile());
}

ConvertOutcome ConvertItemFile(const std::filesystem::path& directory, char letter) {
  return Convert(directory, ItemFile(letter));
}

ConvertOutcome ConvertCardFile(const std::filesystem::path& directory) {
  return Convert(directory, CardFile());
}

}  // namespace paxly
