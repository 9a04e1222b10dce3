#include "common/directory_listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

TEST(DirectoryListingTest, FindsExactNamesFirstThenIgnoringAsciiCase) {
  const DirectoryListing listing(
      {"main.hlp", "MAIN.HLP", "Items_A.DAT", "caf\x82.txt", "GUESTLOG.001", "GUESTLOG.0010",
       "Z@[_a`z{.Long-Name"});
  const struct {
    const char* name;
    std::optional<std::string> found;
  } cases[] = {
      {"main.hlp", "main.hlp"},
      {"MAIN.HLP", "MAIN.HLP"},
      {"Main.Hlp", "MAIN.HLP"},  // two spellings: the same one every time
      {"ITEMS_A.DAT", "Items_A.DAT"},
      {"items_a.dat", "Items_A.DAT"},
      {"ITEMS_B.DAT", std::nullopt},
      {"CAF\x82.TXT", "caf\x82.txt"},   // code page 437 letters compare exactly
      {"caf\x90.txt", std::nullopt},
      {"GUESTLOG.001", "GUESTLOG.001"},  // a prefix of another name is no match of it
      {"guestlog.00", std::nullopt},
      {"MAIN", std::nullopt},
      {"z@[_A`Z{.lONG-nAME", "Z@[_a`z{.Long-Name"},  // the letters' neighbours do not fold
      {"Z`{_a@z[.Long-Name", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found, listing.Find(c.name)) << c.name;
  EXPECT_EQ(std::nullopt, DirectoryListing().Find("MAIN.HLP"));
}

TEST(DirectoryListingTest, AListingIsReusedOnlyOnceTheDirectoryHasSettled) {
  constexpr std::int64_t kMs = 1'000'000;
  constexpr std::int64_t kFine = 1'700'000'000'123'456'789;  // nanoseconds recorded
  constexpr std::int64_t kWhole = 1'700'000'000'000'000'000;  // whole seconds only
  const struct {
    std::int64_t modified, changed, read_at;
    bool reusable;
  } cases[] = {
      {kFine, kFine, kFine, false},             // read in the very tick of the last change
      {kFine, kFine, kFine + 19 * kMs, false},
      {kFine, kFine, kFine + 20 * kMs, true},
      {kFine, kFine + 50 * kMs, kFine + 60 * kMs, false},  // changed later than modified
      {kWhole, kWhole, kWhole + 1999 * kMs, false},
      {kWhole, kWhole, kWhole + 2000 * kMs, true},
      {kFine, kFine, kFine - kMs, false},        // a clock behind the file times
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.reusable, ListingReusable({1, 2, c.modified, c.changed}, c.read_at))
        << c.modified << " " << c.changed << " " << c.read_at;
  }
}

// The sysop adds and removes files while a visit runs: a listing kept from before must not
// hide either change, also once the directory has settled and its listing is reused.
TEST(DirectoryListingsTest, SeesFilesAddedAndRemovedAfterTheListingWasRead) {
  testing::TempDir dir;
  testing::TempDir other;
  std::ofstream(dir / "STORES.DAT");
  std::ofstream(other / "Main.Hlp");
  const auto settle = [] { std::this_thread::sleep_for(kListingSettle * 3); };
  DirectoryListings listings;
  settle();
  EXPECT_EQ("STORES.DAT", listings.Match(dir.path(), "stores.dat"));
  EXPECT_EQ(std::nullopt, listings.Match(dir.path(), "MAIN.HLP"));  // kept from here on
  EXPECT_EQ("Main.Hlp", listings.Match(other.path(), "MAIN.HLP"));

  std::ofstream(dir / "main.hlp");
  EXPECT_EQ("main.hlp", listings.Match(dir.path(), "MAIN.HLP"));
  settle();
  EXPECT_EQ("main.hlp", listings.Match(dir.path(), "MAIN.HLP"));

  std::filesystem::remove(dir / "main.hlp");
  EXPECT_EQ(std::nullopt, listings.Match(dir.path(), "MAIN.HLP"));
  settle();
  std::filesystem::rename(dir / "STORES.DAT", dir / "Stores.Dat");
  EXPECT_EQ("Stores.Dat", listings.Match(dir.path(), "STORES.DAT"));

  EXPECT_EQ(std::nullopt, listings.Match(dir / "Stores.Dat", "x"));  // not a directory
  EXPECT_EQ(std::nullopt, listings.Match(dir / "gone", "x"));
}

}  // namespace
}  // namespace paxly
