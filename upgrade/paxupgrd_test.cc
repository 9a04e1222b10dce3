// paxupgrd and make_sample_404 run as real programs in a temporary door directory.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "common/card_setup.h"
#include "common/item_record.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "upgrade/run_program.h"
#include "upgrade/sample_404.h"

namespace paxly {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Snapshot = std::map<std::string, Bytes>;  // file name -> contents

using testing::ReadBytes;
using testing::WriteBytes;
using upgrade_testing::ProgramRun;
using upgrade_testing::RunProgram;

// Compared with the program's output as a whole, so spelling, spacing and blank lines count. A
// declined run and a run refused for its layouts print this and nothing more on standard output.
const std::string kIntroduction =
    "PAXUPGRD: upgrade of the Paxly data files from version 4.04 to version 4.05\n"
    "\n"
    "If you're upgrading from a version prior to version 4.04\n"
    "then you will have to upgrade to version 4.04 first!\n"
    "\n"
    "Make sure you don't have files in your paxly directory\n"
    "\n"
    "that have a SAV extention   IE:  ITEM_A.SAV\n"
    "\n"
    "YOU DID MAKE A BACKUP DIDN'T YOU?\n"
    "\n\n\n\n\n\n"
    "Press Y to upgrade now, or press N to abort the upgrade!\n";

const std::string kCompletion =
    "Upgrade is Complete!\n"
    "Your OLD item_x.dat file has been saved as ITEM_X.SAV!\n"
    "Your OLD CARD.DAT file has been saved as CARD.SAV!\n"
    "\n"
    "After you have determined that your upgrade has been\n"
    "successfull you may delete or archive them.\n";

// A line is expected for the file at which a run stops too, because the program announces a file
// before it converts it: a stop at category C gives the lines for A, B and C.
std::string ConvertingLines(char last_letter, bool card) {
  std::string lines;
  for (char letter = 'A'; letter <= last_letter; ++letter) {
    lines += std::string("Converting ITEMS_") + letter + ".dat\n";
  }
  if (card) lines += "Converting CARD.DAT\n";
  return lines;
}

// The map sorts by name, so two snapshots compare equal whatever order the directory is listed in,
// and a stray temporary makes them differ. Entries are read as files; the tests that make a
// subdirectory take their later snapshots inside it, not of its parent.
Snapshot Take(const std::filesystem::path& directory) {
  Snapshot files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return files;
}

// The new item file for old contents: each 1204-byte record converted, in order.
Bytes ConvertedItems(const Bytes& old) {
  Bytes converted;
  // Only whole records count: 3612 old bytes give starts at 0, 1204 and 2408, then 2408 + 1204 =
  // 3612 is still within bounds and 3612 + 1204 ends the loop. Empty contents give an empty
  // result.
  for (std::size_t at = 0; at + kItemRecordSize404 <= old.size(); at += kItemRecordSize404) {
    const auto record = ConvertItem404(ConstByteSpan(old).subspan(at, kItemRecordSize404));
    converted.insert(converted.end(), record.begin(), record.end());
  }
  return converted;
}

Bytes ConvertedCard(const Bytes& old) {
  const auto record = ConvertCardSetup404(old);
  return Bytes(record.begin(), record.end());
}

std::string ItemName(char letter, const char* extension) {
  return std::string("ITEMS_") + letter + extension;
}

// The directory after a finished upgrade of `before`: each old file under .SAV (empty for a
// category without a file) and its conversion under the old name, nothing else.
Snapshot Upgraded(const Snapshot& before) {
  // Ten pairs of item files and one pair for the card make 22 entries. Other names in `before` are
  // dropped, and `before` must hold CARD.DAT, since at() throws without it.
  Snapshot after;
  for (char letter = 'A'; letter <= 'J'; ++letter) {
    const std::string dat = ItemName(letter, ".DAT");
    const Bytes old = before.count(dat) ? before.at(dat) : Bytes();
    after[ItemName(letter, ".SAV")] = old;
    after[dat] = ConvertedItems(old);
  }
  after["CARD.SAV"] = before.at("CARD.DAT");
  after["CARD.DAT"] = ConvertedCard(before.at("CARD.DAT"));
  return after;
}

// Clears the directory first, so that .SAV files and temporaries of an earlier run cannot leak
// into the state being set up.
void Restore(const std::filesystem::path& directory, const Snapshot& files) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::filesystem::remove_all(entry.path());
  }
  for (const auto& [name, bytes] : files) WriteBytes(directory / name, bytes);
}

class PaxupgrdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value here is the reason why the sample writer refused, so the test goes on only when the
    // sample was written.
    ASSERT_FALSE(WriteSample404(dir_).has_value());
    // The baseline for the checks below. A test that adds or removes files before its run takes it
    // again, so that its own change is not counted as the program's.
    before_ = Take(dir_);
  }

  // The program upgrades its working directory, hence dir_ is passed as such. The answer is its
  // whole standard input; an empty string means end of input at once.
  ProgramRun Upgrade(const std::string& answer) {
    return RunProgram(PAXUPGRD_PATH, {}, dir_, answer);
  }

  // Letters first..last converted from the snapshot taken at the start: the old file kept as
  // ITEMS_x.SAV, byte for byte, and ITEMS_x.DAT in the new layout (both empty when the
  // category had no file).
  void ExpectItemsConverted(char first, char last) {
    const Snapshot now = Take(dir_);
    for (char letter = first; letter <= last; ++letter) {
      SCOPED_TRACE(std::string("category ") + letter);
      const std::string dat = std::string("ITEMS_") + letter + ".DAT";
      const std::string sav = std::string("ITEMS_") + letter + ".SAV";
      const Bytes old = before_.count(dat) ? before_.at(dat) : Bytes();
      // These two checks leave the helper before at() could throw on a missing name, so a lost
      // file is reported as a failure under its category.
      ASSERT_TRUE(now.count(sav));
      ASSERT_TRUE(now.count(dat));
      EXPECT_EQ(old, now.at(sav));
      EXPECT_EQ(ConvertedItems(old), now.at(dat));
    }
  }

  void ExpectCardConverted() {
    const Bytes old = before_.at("CARD.DAT");
    EXPECT_EQ(old, ReadBytes(dir_ / "CARD.SAV"));
    EXPECT_EQ(ConvertedCard(old), ReadBytes(dir_ / "CARD.DAT"));
  }

  // Must stay above dir_: members are initialized in the order they are declared, and dir_ takes
  // its value from temp_.
  testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
  Snapshot before_;
};

TEST_F(PaxupgrdTest, YesConvertsTheTenItemFilesAndTheCardFile) {
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ(kIntroduction + ConvertingLines('J', true) + kCompletion, run.out);
  EXPECT_EQ("", run.err);
  ExpectItemsConverted('A', 'J');
  ExpectCardConverted();
  // Ten item files and the card, each with its .SAV: 2 * 11 = 22. A temporary left behind would
  // make it more.
  EXPECT_EQ(22u, Take(dir_).size());

  // The 3 records of category B: the old fields as they were, 360 zero bytes behind them.
  const Bytes old_b = before_.at("ITEMS_B.DAT");
  const Bytes new_b = ReadBytes(dir_ / "ITEMS_B.DAT");
  ASSERT_EQ(3 * kItemRecordSize, new_b.size());
  // The helpers above expect what ConvertItem404 returns, the same function the program calls, so
  // they would not notice a wrong conversion. This loop looks at the bytes themselves: record 1
  // starts at 1204 in the old file and at 1564 in the new one.
  for (std::size_t k = 0; k < 3; ++k) {
    const auto old_record = old_b.begin() + k * kItemRecordSize404;
    const auto new_record = new_b.begin() + k * kItemRecordSize;
    EXPECT_TRUE(std::equal(old_record, old_record + kItemRecordSize404, new_record)) << k;
    EXPECT_TRUE(std::all_of(new_record + kItemRecordSize404, new_record + kItemRecordSize,
                            [](std::uint8_t b) { return b == 0; }))
        << k;
  }
  // Checks through Dragon move from old byte 6 to byte 7; Diners Club is none.
  const Bytes card = ReadBytes(dir_ / "CARD.DAT");
  // The 1 in the old file is checked first; without it the move to the next byte would not show.
  EXPECT_EQ(1, before_.at("CARD.DAT")[6]);
  EXPECT_EQ(0, card[6]);
  EXPECT_EQ(1, card[7]);
}

TEST_F(PaxupgrdTest, LowerCaseYUpgradesToo) {
  // The carriage return of a CR LF line end is not taken as part of the answer, whereas a trailing
  // space is, as the next test shows.
  const ProgramRun run = Upgrade("y\r\n");
  EXPECT_EQ(0, run.exit_code) << run.err;
  ExpectItemsConverted('A', 'J');
  ExpectCardConverted();
}

TEST_F(PaxupgrdTest, AnyOtherAnswerTouchesNothing) {
  // Only a lone Y or y counts: longer words, doubled letters and spaces around it decline, and so
  // do an empty line and the end of input. The directory needs no restoring between answers,
  // because each pass checks that it is unchanged.
  for (const std::string answer : {"N\n", "n\n", "yes\n", "Yes\n", " Y\n", "Y \n", "YY\n", "\n", ""}) {
    const ProgramRun run = Upgrade(answer);
    EXPECT_EQ(1, run.exit_code) << ::testing::PrintToString(answer);
    EXPECT_EQ(kIntroduction, run.out) << ::testing::PrintToString(answer);
    EXPECT_EQ(before_, Take(dir_)) << ::testing::PrintToString(answer);
  }
}

TEST_F(PaxupgrdTest, ASavFileOfTheFirstCategoryStopsBeforeAnyChange) {
  // Three bytes are no whole number of 1204-byte records, so this cannot be the old contents of
  // ITEMS_A.DAT. The layout check still passes, as it judges the .DAT; the refusal comes when
  // category A is converted, before any other file is reached.
  WriteBytes(dir_ / "ITEMS_A.SAV", {1, 2, 3});
  before_ = Take(dir_);
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(2, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("ITEMS_A.DAT")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("ITEMS_A.SAV")) << run.err;
  EXPECT_EQ(before_, Take(dir_));
}

TEST_F(PaxupgrdTest, ASavFileOfALaterCategoryInAnyCaseStopsThere) {
  // The sample has no category C file, so an empty ITEMS_C.DAT is made first and then the .SAV is
  // found despite its lower case. One byte is not in the old layout, so the run stops with A and B
  // already converted.
  WriteBytes(dir_ / "items_c.sav", {9});
  before_ = Take(dir_);
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(2, run.exit_code);
  EXPECT_EQ(kIntroduction + ConvertingLines('C', false), run.out);
  // The message gives the .SAV the name it has on disk, not the capital form the program would
  // have used.
  EXPECT_NE(std::string::npos, run.err.find("items_c.sav already exists")) << run.err;
  ExpectItemsConverted('A', 'B');
  Snapshot now = Take(dir_);
  EXPECT_EQ(Bytes{9}, now.at("items_c.sav"));   // never replaced
  EXPECT_EQ(Bytes(), now.at("ITEMS_C.DAT"));     // made to exist before the rename
  EXPECT_EQ(before_.at("CARD.DAT"), now.at("CARD.DAT"));
  EXPECT_EQ(0u, now.count("ITEMS_D.DAT"));
}

TEST_F(PaxupgrdTest, MissingCardFileStopsAfterTheItemFiles) {
  // A missing file is no layout problem, so the run starts and fails only at its last file. The
  // item files done by then stay converted; nothing is rolled back.
  std::filesystem::remove(dir_ / "CARD.DAT");
  before_ = Take(dir_);
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(2, run.exit_code);
  EXPECT_EQ(kIntroduction + ConvertingLines('J', true), run.out);
  EXPECT_NE(std::string::npos, run.err.find("CARD.DAT")) << run.err;
  ExpectItemsConverted('A', 'J');
  // Unlike an item file, a missing card file is not made up as an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "CARD.SAV"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "CARD.DAT"));
}

TEST_F(PaxupgrdTest, FilesNotInThe404LayoutAreRefusedBeforeAnyChange) {
  struct Case {
    std::string file;
    std::size_t size;
  };
  // 1205 leaves 1 byte over a whole record, and 1564, the length of one record in the new layout,
  // leaves 360. The card must have exactly its one size, so an empty card file is refused although
  // an empty item file would pass.
  for (const Case& c : {Case{"ITEMS_D.DAT", 1205}, Case{"items_j.dat", 1564},
                        Case{"CARD.DAT", 534}, Case{"CARD.DAT", 0}}) {
    SCOPED_TRACE(c.file + " of " + std::to_string(c.size) + " bytes");
    // The sample writer refuses to write over existing files, so each case starts without the
    // directory.
    std::filesystem::remove_all(dir_);
    ASSERT_FALSE(WriteSample404(dir_).has_value());
    WriteBytes(dir_ / c.file, Bytes(c.size, 0));
    before_ = Take(dir_);
    const ProgramRun run = Upgrade("Y\n");
    EXPECT_EQ(2, run.exit_code);
    // No "Converting" line at all: the layouts are checked after the answer but before the first
    // file is converted.
    EXPECT_EQ(kIntroduction, run.out);
    EXPECT_NE(std::string::npos, run.err.find(c.file)) << run.err;
    EXPECT_EQ(before_, Take(dir_));
  }
}

TEST_F(PaxupgrdTest, OldRecordsWithLeftoversConvertByValueUnderAnyNameCase) {
  const Bytes old = testing::RandomRecord(2 * kItemRecordSize404, 17);
  // The lower-case file has to be found as category E; otherwise an empty ITEMS_E.DAT would be
  // made beside it and these records would be passed over.
  WriteBytes(dir_ / "items_e.dat", old);
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ(old, ReadBytes(dir_ / "ITEMS_E.SAV"));
  EXPECT_EQ(ConvertedItems(old), ReadBytes(dir_ / "ITEMS_E.DAT"));
  // The old name is moved to capitals before the new file is written. Without that step, both
  // spellings would remain on a file system that tells case apart.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "items_e.dat"));
}

TEST_F(PaxupgrdTest, SampleWriterMakesA404DirectoryAndNeverOverwrites) {
  const std::filesystem::path sample = dir_ / "sample";
  ProgramRun run = RunProgram(MAKE_SAMPLE_404_PATH, {sample.string()}, dir_, "");
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ(before_, Take(sample));  // the same files the library writes
  EXPECT_EQ(2 * kItemRecordSize404, before_.at("ITEMS_A.DAT").size());
  EXPECT_EQ(kCardRecordSize404, before_.at("CARD.DAT").size());

  // The second run meets the files of the first and must report a refusal, status 1, instead of
  // replacing them.
  run = RunProgram(MAKE_SAMPLE_404_PATH, {sample.string()}, dir_, "");
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("already there")) << run.err;
}

// ---- A run that was stopped, and the run after it ----

// Every state that the steps of a conversion can be stopped in, made by hand: the next run
// ends the upgrade with exactly the files of an upgrade that was never stopped.
TEST_F(PaxupgrdTest, TheRunAfterAStoppedOneFinishesTheJob) {
  const Snapshot done = Upgraded(before_);
  // Puts one category into its finished state, .DAT and .SAV together, as the run would have left
  // it before going on to the next letter.
  const auto take_done = [&](Snapshot& files, char letter) {
    files[ItemName(letter, ".DAT")] = done.at(ItemName(letter, ".DAT"));
    files[ItemName(letter, ".SAV")] = done.at(ItemName(letter, ".SAV"));
  };
  struct Stop {
    std::string where;
    std::function<void(Snapshot&)> make;
  };
  const Stop stops[] = {
      {"while the new ITEMS_A.DAT was written",
       [](Snapshot& files) { files["ITEMS_A.DAT.tmp00a1f3"] = Bytes(700, 0x5A); }},
      {"after ITEMS_B.DAT got its .SAV name too",
       [&](Snapshot& files) {
         // ITEMS_B.DAT and ITEMS_B.SAV are equal and in the old layout, so the next run converts B
         // without making the .SAV again. The complete temporary is not taken over: it is removed
         // and written anew.
         take_done(files, 'A');
         files["ITEMS_B.SAV"] = files.at("ITEMS_B.DAT");
         files["ITEMS_B.DAT.tmpbeef01"] = done.at("ITEMS_B.DAT");
       }},
      {"after the new ITEMS_B.DAT took its name",
       [&](Snapshot& files) {
         take_done(files, 'A');
         take_done(files, 'B');
       }},
      {"after the empty ITEMS_F.DAT was made",
       [&](Snapshot& files) {
         // In C, D and E both files are empty, so the .DAT equals both the .SAV and its
         // conversion. The survey tests for the conversion first and counts them as done. F has no
         // .SAV yet and is still to be converted.
         for (char letter = 'A'; letter <= 'E'; ++letter) take_done(files, letter);
         files["ITEMS_F.DAT"] = Bytes();
       }},
      {"after CARD.DAT got its .SAV name too",
       [&](Snapshot& files) {
         for (char letter = 'A'; letter <= 'J'; ++letter) take_done(files, letter);
         // The card has the same in-between state as an item file: both names hold the old
         // contents, and only the new file is still to be put in place.
         files["CARD.SAV"] = files.at("CARD.DAT");
       }},
      {"after the last step", [&](Snapshot& files) { files = done; }},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE("stopped " + stop.where);
    Snapshot files = before_;
    stop.make(files);
    Restore(dir_, files);
    const ProgramRun run = Upgrade("Y\n");
    EXPECT_EQ(0, run.exit_code) << run.err;
    EXPECT_EQ("", run.err);
    // Equality of whole snapshots also proves that the temporaries are gone.
    EXPECT_EQ(done, Take(dir_));
  }
  // A run over a finished upgrade says so for each file and changes nothing.
  Restore(dir_, done);
  const ProgramRun run = Upgrade("Y\n");
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find("Converting ITEMS_A.dat\n ITEMS_A.DAT was converted by an earlier run; "
                         "its old file is ITEMS_A.SAV\n"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find(" CARD.DAT was converted by an earlier run")) << run.out;
  EXPECT_EQ(done, Take(dir_));
}

// A sysop's kill at any moment: no file the door reads is ever missing or half written, and
// the next run finishes the job. The item files are large enough for the run to take a while,
// and the kills are spread over the time a whole run takes.
TEST_F(PaxupgrdTest, KilledAtAnyMomentLosesNothingAndTheNextRunFinishes) {
  // 1500 * 1204 is about 1.8 MB for each old file, some 18 MB over the ten categories.
  constexpr std::size_t kRecordsPerFile = 1500;
  constexpr int kKills = 10;
  for (char letter = 'A'; letter <= 'J'; ++letter) {
    WriteBytes(dir_ / ItemName(letter, ".DAT"),
               testing::RandomRecord(kRecordsPerFile * kItemRecordSize404,
                                     static_cast<unsigned>(letter)));
  }
  before_ = Take(dir_);
  const Snapshot done = Upgraded(before_);

  // An undisturbed run is timed first, because the kill times below are fractions of it. It also
  // shows that these files convert properly when nothing interferes.
  const auto started = std::chrono::steady_clock::now();
  ProgramRun run = Upgrade("Y\n");
  const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  ASSERT_EQ(0, run.exit_code) << run.err;
  ASSERT_EQ(done, Take(dir_));

  int killed = 0;
  for (int i = 1; i <= kKills; ++i) {
    // Dividing by one more than the number of kills keeps both ends out: a run of 1,100,000 us is
    // killed at 100,000, 200,000 and so on up to 1,000,000.
    const auto moment = whole_run * i / (kKills + 1);
    SCOPED_TRACE("killed after " + std::to_string(moment.count()) + " us");
    Restore(dir_, before_);
    run = RunProgram(PAXUPGRD_PATH, {}, dir_, "Y\n", moment);
    // A run may be quicker than the timed one and end before its kill, so the kills that landed
    // are counted rather than taken for granted.
    if (run.exit_code == -1) ++killed;
    const Snapshot now = Take(dir_);
    // Only the .DAT names are looked at here; .SAV files and temporaries may be in any state
    // between. Each .DAT must be entirely old or entirely new, so a mixture or a cut-off file
    // fails.
    for (const auto& [name, old] : before_) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(now.count(name));  // never missing
      EXPECT_TRUE(now.at(name) == old || now.at(name) == done.at(name));
    }
    run = Upgrade("Y\n");
    EXPECT_EQ(0, run.exit_code) << run.err;
    EXPECT_EQ(done, Take(dir_));
  }
  // Without one real kill the loop would have tested nothing but ordinary runs.
  EXPECT_GT(killed, 0) << "every run ended before its kill; the runs were too short";
}

// A disk that fills up during the third file: that file stays as it was, its temporary goes,
// and once there is room the next run finishes the job.
TEST_F(PaxupgrdTest, AFullDiskLeavesTheOldFileAndTheNextRunFinishes) {
  const std::filesystem::path disk = dir_ / "disk";
  std::filesystem::create_directory(disk);
  if (!upgrade_testing::MountSmallDisk(disk, 256 * 1024)) {
    GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no CAP_SYS_ADMIN)";
  }
  // Declared after the skip, so only a disk that was mounted is unmounted. The destructor runs on
  // every way out of the test and before the fixture's temp_ is destroyed.
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { upgrade_testing::UnmountSmallDisk(at); }
  } unmount{disk};

  Snapshot files = before_;
  // The old file takes 72,240 bytes and the filler 122,880, which leaves less than 67,024 of the
  // 262,144 bytes. The new file needs 60 * 1564 = 93,840, so its writing fails, while the small
  // files of A and B still fit.
  files["ITEMS_C.DAT"] = testing::RandomRecord(60 * kItemRecordSize404, 3);
  files["FILLER"] = Bytes(120 * 1024, 1);
  Restore(disk, files);
  ProgramRun run = RunProgram(PAXUPGRD_PATH, {}, disk, "Y\n");
  EXPECT_EQ(2, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("ITEMS_C.DAT")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("No space left on device")) << run.err;
  // Starts from the files as they were and replaces only A and B. So ITEMS_C.DAT must be unchanged
  // and without a .SAV, no temporary may remain, and D must not have been begun.
  Snapshot expected = files;
  const Snapshot done = Upgraded(files);
  for (const char* name : {"ITEMS_A.DAT", "ITEMS_A.SAV", "ITEMS_B.DAT", "ITEMS_B.SAV"}) {
    expected[name] = done.at(name);
  }
  EXPECT_EQ(expected, Take(disk));

  // With the filler gone, the old and new ITEMS_C.DAT together take 166,080 bytes and fit. The
  // second run finds A and B done and goes on from C.
  std::filesystem::remove(disk / "FILLER");
  files.erase("FILLER");
  run = RunProgram(PAXUPGRD_PATH, {}, disk, "Y\n");
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ(Upgraded(files), Take(disk));
}

TEST_F(PaxupgrdTest, HelpSaysWhatItDoesAndTouchesNothing) {
  for (const char* word : {"--help", "-h"}) {
    const ProgramRun run = RunProgram(PAXUPGRD_PATH, {word}, dir_, "Y\n");
    EXPECT_EQ(run.exit_code, 0) << word;
    // A find from the back limited to position 0 succeeds only when the output begins with this
    // text.
    EXPECT_EQ(run.out.rfind("usage: paxupgrd", 0), 0u) << word;
    EXPECT_NE(run.out.find("Exit status"), std::string::npos) << word;
    EXPECT_EQ(Take(dir_), before_) << word;  // the Y fed to it is not an answer
  }
}

}  // namespace
}  // namespace paxly
