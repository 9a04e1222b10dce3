/*
 * Each test builds small files byte by byte in a temporary directory, runs RecordFile or the
 * rename and delete helpers over them, and checks counts, raw bytes or the error raised. Record
 * sizes of 3 and 4 bytes keep the offsets easy to work out by hand. Expected absences come back as
 * a status from Open, while failures after that, and those of Create, arrive as exceptions.
 */
#include "common/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(RecordFileTest, MissingFileIsNotFoundAndOtherFailuresAreNot) {
  TempDir dir;
  EXPECT_EQ(OpenStatus::kNotFound, RecordFile::Open(dir / "NONE.DAT", 4).status);
  EXPECT_EQ(OpenStatus::kNotFound, RecordFile::Open(dir / "no/such/dir.dat", 4).status);
  std::filesystem::create_directory(dir / "ADIR.DAT");
  // The default access is read/write, and a directory refuses that at the open itself; the type is
  // looked up afterwards to tell this case from a plain failure.
  const auto directory = RecordFile::Open(dir / "ADIR.DAT", 4);
  EXPECT_EQ(OpenStatus::kNotRegularFile, directory.status);
  EXPECT_FALSE(directory.reason.empty());
}

TEST(RecordFileTest, PartialTailIsNeverRead) {
  TempDir dir;
  WriteBytes(dir / "T.DAT", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // two records of 4 and 2 bytes
  auto opened = RecordFile::Open(dir / "T.DAT", 4, Access::kRead);
  ASSERT_EQ(OpenStatus::kOpened, opened.status);
  RecordFile& file = *opened.file;
  // 10 / 4 rounds down to 2, so bytes 9 and 10 belong to no record.
  EXPECT_EQ(2, file.Count());
  file.Seek(1);
  EXPECT_EQ((std::vector<std::uint8_t>{5, 6, 7, 8}), file.Read());
  // The position is now 2, equal to the count: end of file, although two bytes remain.
  EXPECT_TRUE(file.Eof());
  EXPECT_THROW(file.Read(), FileIoError);
  file.Close();
}

TEST(RecordFileTest, CreateTruncatesAndWritesWholeRecordsAtPositions) {
  TempDir dir;
  WriteBytes(dir / "R.DAT", {9, 9, 9, 9, 9, 9, 9});
  RecordFile file = RecordFile::Create(dir / "R.DAT", 3);
  EXPECT_EQ(0, file.Count());
  EXPECT_TRUE(file.Eof());
  file.Write(std::vector<std::uint8_t>{1, 2, 3});
  file.Seek(2);
  // Record 2 starts at byte 6, past the 3 bytes written so far; the skipped record 1 becomes a gap
  // that reads as zeros.
  file.Write(std::vector<std::uint8_t>{7, 8, 9});
  EXPECT_EQ(3, file.Count());
  file.Seek(0);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), file.Read());
  // A wrong length is the caller's mistake, hence not a FileIoError. The position is 1 here, so a
  // partial write would show up in the zero bytes compared below.
  EXPECT_THROW(file.Write(std::vector<std::uint8_t>{1, 2}), std::invalid_argument);
  file.Close();
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 7, 8, 9}), ReadBytes(dir / "R.DAT"));
}

TEST(RecordFileTest, ErrorsNameTheFile) {
  TempDir dir;
  WriteBytes(dir / "E.DAT", {1, 2});
  auto opened = RecordFile::Open(dir / "E.DAT", 4);
  try {
    opened.file->Read();
    FAIL() << "read of a partial record succeeded";
  } catch (const FileIoError& error) {
    EXPECT_EQ((dir / "E.DAT").string(), error.file());
    EXPECT_NE(std::string::npos, std::string(error.what()).find("E.DAT"));
  }
  // Create returns no status, so a missing directory throws here where Open would report
  // kNotFound.
  EXPECT_THROW(RecordFile::Create(dir / "no/dir/X.DAT", 4), FileIoError);
}

TEST(RecordFileTest, RenameAndDelete) {
  TempDir dir;
  WriteBytes(dir / "A.DAT", {1});
  RenameFile(dir / "A.DAT", dir / "B.SAV");
  EXPECT_EQ((std::vector<std::uint8_t>{1}), ReadBytes(dir / "B.SAV"));
  EXPECT_FALSE(std::filesystem::exists(dir / "A.DAT"));
  DeleteFile(dir / "B.SAV");
  EXPECT_FALSE(std::filesystem::exists(dir / "B.SAV"));
  // A missing source is an error for both helpers, not a silent success.
  EXPECT_THROW(DeleteFile(dir / "B.SAV"), FileIoError);
  EXPECT_THROW(RenameFile(dir / "B.SAV", dir / "C.SAV"), FileIoError);
}

}  // namespace
}  // namespace paxly
