// Listings handed between processes over a real store directory: each DirectoryListings
// here stands for one door process.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "common/shared_listing.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

constexpr std::int64_t kMs = 1'000'000;

class SharedBetweenRunsTest : public ::testing::Test {
 protected:
  // A store big enough to have its listing saved.
  void SetUp() override {
    for (std::size_t i = 0; i < kMinSharedListingEntries; ++i) {
      std::ofstream(dir_ / ("NODE" + std::to_string(10000 + i) + ".XTR"));
    }
    std::ofstream(dir_ / "STORES.DAT");
    Settle();
  }

  static void Settle() { std::this_thread::sleep_for(kListingSettle * 3); }

  // A new door process's listings, sharing the store's.
  std::optional<std::string> MatchInNewRun(std::string_view name) {
    DirectoryListings listings;
    listings.ShareBetweenRuns(dir_.path());
    return listings.Match(dir_.path(), name);
  }

  std::filesystem::path SavedFile() const {
    return dir_ / kSharedListingFolder / kSharedListingFile;
  }

  // Puts a listing claiming `names` in place of the saved one, taken at the store's stamp
  // now and settled: one a later run can be seen to use, since no such file exists.
  void PlantListing(const std::vector<std::string>& names, std::int64_t settle_ns = 30 * kMs) {
    const DirectoryStamp stamp = *StatDirectory(dir_.path());
    ASSERT_TRUE(WriteSharedListingFile(
        dir_.path(),
        EncodeSharedListing(DirectoryListing(names), stamp,
                            std::max(stamp.modified_ns, stamp.changed_ns) + settle_ns)));
  }

  testing::TempDir dir_;
};

TEST_F(SharedBetweenRunsTest, ALaterRunUsesTheSavedListingOnlyWhileTheStoreIsUnchanged) {
  EXPECT_EQ("STORES.DAT", MatchInNewRun("stores.dat"));  // makes the folder: a change
  EXPECT_FALSE(std::filesystem::exists(SavedFile()));
  Settle();
  EXPECT_EQ("STORES.DAT", MatchInNewRun("stores.dat"));  // saves
  struct stat folder {}, file {};
  ASSERT_EQ(0, ::stat((dir_ / kSharedListingFolder).c_str(), &folder));
  ASSERT_EQ(0, ::stat(SavedFile().c_str(), &file));
  EXPECT_EQ(0700u, folder.st_mode & 0777);
  EXPECT_EQ(0600u, file.st_mode & 0777);
  const auto saved = testing::ReadBytes(SavedFile());
  const auto listing = DecodeSharedListing(std::string(saved.begin(), saved.end()),
                                           *StatDirectory(dir_.path()));
  ASSERT_TRUE(listing);  // saving did not change the store's stamp
  EXPECT_EQ(kMinSharedListingEntries + 2, listing->size());  // with the folder

  EXPECT_EQ("STORES.DAT", MatchInNewRun("Stores.Dat"));  // loaded
  EXPECT_EQ("NODE10999.XTR", MatchInNewRun("node10999.xtr"));
  std::ofstream(dir_ / "main.hlp");  // the sysop adds a file between two visits
  EXPECT_EQ("main.hlp", MatchInNewRun("MAIN.HLP"));
  Settle();
  EXPECT_EQ("main.hlp", MatchInNewRun("MAIN.HLP"));  // read and saved again
  EXPECT_EQ("main.hlp", MatchInNewRun("MAIN.HLP"));  // loaded
  std::filesystem::remove(dir_ / "main.hlp");
  EXPECT_EQ(std::nullopt, MatchInNewRun("MAIN.HLP"));
  Settle();
  std::filesystem::rename(dir_ / "STORES.DAT", dir_ / "Stores.Dat");
  EXPECT_EQ("Stores.Dat", MatchInNewRun("STORES.DAT"));
}

TEST_F(SharedBetweenRunsTest, ASavedListingIsTrustedOnlyWhenWholeSettledAndCurrent) {
  MatchInNewRun("x");  // the folder
  Settle();
  PlantListing({"STORES.DAT", "GHOST.DAT"});
  EXPECT_EQ("GHOST.DAT", MatchInNewRun("ghost.dat"));  // it is the saved listing that answers

  // Damaged: read as no listing, so the directory answers.
  auto bytes = testing::ReadBytes(SavedFile());
  bytes[70] ^= 1;
  testing::WriteBytes(SavedFile(), bytes);
  EXPECT_EQ(std::nullopt, MatchInNewRun("ghost.dat"));
  EXPECT_EQ("STORES.DAT", MatchInNewRun("stores.dat"));

  // Taken in the same tick as the store's last change.
  PlantListing({"STORES.DAT", "GHOST.DAT"}, 0);
  EXPECT_EQ(std::nullopt, MatchInNewRun("ghost.dat"));

  // Taken before a change: a file removed since.
  PlantListing({"STORES.DAT", "GHOST.DAT"});
  std::filesystem::remove(dir_ / "STORES.DAT");
  EXPECT_EQ(std::nullopt, MatchInNewRun("ghost.dat"));
  EXPECT_EQ(std::nullopt, MatchInNewRun("stores.dat"));
}

TEST_F(SharedBetweenRunsTest, OnlyADirectoryNamedForSharingUsesASavedListing) {
  MatchInNewRun("x");
  Settle();
  PlantListing({"GHOST.DAT"});
  DirectoryListings listings;  // not told to share
  EXPECT_EQ(std::nullopt, listings.Match(dir_.path(), "ghost.dat"));
  EXPECT_EQ("STORES.DAT", listings.Match(dir_.path(), "stores.dat"));
  // The same store under another spelling of its path is the same directory.
  DirectoryListings other;
  other.ShareBetweenRuns(dir_.path() / ".");
  EXPECT_EQ("GHOST.DAT", other.Match(dir_.path(), "ghost.dat"));
}

}  // namespace
}  // namespace paxly
