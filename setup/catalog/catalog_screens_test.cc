// The catalogue screens on the fake console: keys queued up front, the files checked after.
#include <gtest/gtest.h>

#include <tuple>

#include "common/category_table.h"
#include "common/item_files.h"
#include "common/profiles.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/catalog/item_subeditors.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

constexpr char kClear[] = "\x19";  // Ctrl-Y empties a field

class CatalogScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.directory = dir.path();
    AddProfile(dir.path(), "GOLD", 60);
  }

  std::vector<ProfileEntry> Profiles() const { return ReadProfileList(dir.path()); }

  ItemFiles Files() { return ItemFiles(dir.path(), reporter, wait_clock); }

  // Writes `count` items into ITEMS_<letter>.DAT in one go.
  void WriteItems(char letter, int count) {
    std::string bytes;
    for (int p = 0; p < count; ++p) {
      ItemRecord item = ItemRecord::New(p);
      item.Description = "Item " + std::to_string(p + 1);
      item.ItemCost = p + 1;
      const auto record = item.Encode();
      bytes.append(record.begin(), record.end());
    }
    testing::WriteBytes(dir / ItemFileName(letter), {bytes.begin(), bytes.end()});
  }

  paxly::testing::TempDir dir;
  paxly::testing::RecordingReporter reporter;
  paxly::testing::FakeWaitClock wait_clock;
  FakeKit f;
  SetupContext context;
};

// ---- The profile lookup ----

TEST_F(CatalogScreenTest, AListedProfileIsValidWithoutAWarning) {
  context.current_item.MinutesPerDay = 90;
  EXPECT_EQ(std::optional<std::int16_t>(60), LookupProfileOnScreen(f.kit, context, "GOLD"));
  EXPECT_EQ(0, context.current_item.MinutesPerDay);  // every lookup starts by clearing it
  EXPECT_EQ(0, f.kit.WindowCount());
  EXPECT_FALSE(f.console.KeyWaiting());
}

TEST_F(CatalogScreenTest, AnUnlistedProfileIsRefusedByXOrAnyOtherCapital) {
  for (const char* answer : {"X", "x", "M", "bX"}) {  // a lower-case b is not an answer
    f.Type(answer);
    EXPECT_EQ(std::nullopt, LookupProfileOnScreen(f.kit, context, "SILVER")) << answer;
    EXPECT_FALSE(f.console.KeyWaiting()) << answer;
    EXPECT_EQ(0, f.kit.WindowCount());
  }
  EXPECT_EQ(1u, Profiles().size());
}

TEST_F(CatalogScreenTest, AddingAnUnlistedProfileAppendsItWithItsMinutes) {
  f.Type(std::string("a") + kClear + "90\r");
  EXPECT_EQ(std::optional<std::int16_t>(90), LookupProfileOnScreen(f.kit, context, "SILVER"));
  const std::vector<ProfileEntry> profiles = Profiles();
  ASSERT_EQ(2u, profiles.size());
  EXPECT_EQ(ProfileEntry::Make("SILVER", 90), profiles[1]);
  EXPECT_EQ(2 * kProfileEntrySize, std::filesystem::file_size(dir / "WCSEC.DAT"));
  // Found the next time without a word.
  EXPECT_EQ(std::optional<std::int16_t>(90), LookupProfileOnScreen(f.kit, context, "SILVER"));
}

// ---- The categories editor ----

TEST_F(CatalogScreenTest, CategoryEditsReachStoresDatWhenTheEditorIsLeft) {
  CategoryTable before = CategoryTable::Defaults();
  before.SecurityLevels[1][0] = "SILVER";
  before.SecurityLevels[1][1] = "GOLD";
  SaveCategoryTable(dir.path(), before);
  AddProfile(dir.path(), "SILVER", 30);

  f.Type(std::string("B") + kClear + "Door Goodies\r");  // a name
  f.Type("0");                                            // A closed
  f.Type("9");                                            // J opened
  // B's list: GOLD again in entry 5 stays once; an unknown name refused; T makes it exclude.
  f.Type(std::string("L") + "4" + kClear + "GOLD\r" + "2" + kClear + "BRONZE\rX" + "TX");
  f.Press(AltScanCode('M'));  // C's minimum age
  f.Type(std::string(kClear) + "7\r");
  f.Press(AltScanCode('K'));  // A's: refused below 0, then taken
  f.Type(std::string(kClear) + "-1\r" + kClear + "21\r");
  f.Type("X");
  EditCategories(f.kit, context);

  CategoryTable expected = CategoryTable::Decode(before.Encode());
  expected.CategoryName[1] = "Door Goodies";
  expected.CategoryOpen[0] = false;
  expected.CategoryOpen[9] = true;
  expected.ExcludeLevels[1] = true;
  expected.MinimumAge[2] = 7;
  expected.MinimumAge[0] = 21;
  const CategoryTable saved = LoadCategoryTable(dir.path(), WhenMissing::kFatal, reporter);
  EXPECT_EQ(expected.Encode(), saved.Encode());
  EXPECT_EQ(2u, Profiles().size()) << "BRONZE was not added";
  EXPECT_EQ(0, f.kit.WindowCount());
}

TEST_F(CatalogScreenTest, StoresDatHeldByADoorIsNotSavedAndTheEditorStaysOpen) {
  SaveCategoryTable(dir.path(), CategoryTable::Defaults());
  const auto before = testing::ReadBytes(dir / "STORES.DAT");
  OpenOptions reader;
  reader.access = Access::kRead;
  reader.sharing = Sharing::kDenyWrite;
  OpenResult door = SharedFile::Open(dir / "STORES.DAT", reader);
  ASSERT_TRUE(door.file);
  f.Type("0X");  // the change, then X: the wait gives up and the editor asks for keys again
  EXPECT_THROW(EditCategories(f.kit, context), SetupExit);
  EXPECT_EQ(before, testing::ReadBytes(dir / "STORES.DAT"));
  EXPECT_FALSE(context.categories.CategoryOpen[0]);  // still in memory for the next X
}

TEST_F(CatalogScreenTest, AMissingStoresDatIsCreatedWithTheDefaults) {
  f.Type("X");
  EditCategories(f.kit, context);
  EXPECT_EQ(CategoryTable::Defaults().Encode(),
            LoadCategoryTable(dir.path(), WhenMissing::kFatal, reporter).Encode());
}

// ---- The items editor ----

TEST_F(CatalogScreenTest, AnEmptyCategoryRefusesEverythingButAdd) {
  context.current_category = 'D';
  f.Press(scan::kF1);         // nothing to copy
  f.Press(scan::kF1 + 3);     // F4: the sorry box waits for a key and leaves it
  f.Type("D");                // nothing to delete
  f.Type("E");                // the sorry box again; its key is N
  f.Type("NPX");
  EditItems(f.kit, context);
  EXPECT_EQ(0, Files().CountItems('D'));
  EXPECT_FALSE(context.clipboard);
}

TEST_F(CatalogScreenTest, DeletingTheLastItemLeavesAnEmptyCategory) {
  WriteItems('E', 1);
  context.current_category = 'E';
  f.Type("DNX");  // not deleted
  EditItems(f.kit, context);
  EXPECT_EQ(1, Files().CountItems('E'));
  f.Type("DY");   // deleted
  f.Type("DX");   // nothing left to delete
  EditItems(f.kit, context);
  EXPECT_EQ(0u, std::filesystem::file_size(dir / "ITEMS_E.DAT"));
  EXPECT_EQ(0, context.item_count);
  EXPECT_EQ(0, context.item_position);
}

TEST_F(CatalogScreenTest, DeletingTheFirstOfThreeRenumbersAndShowsTheNewFirst) {
  WriteItems('F', 3);
  context.current_category = 'F';
  f.Type("NDYX");  // item 2 deleted; item 1 is shown
  EditItems(f.kit, context);
  ASSERT_EQ(2, Files().CountItems('F'));
  EXPECT_EQ("Item 1", Files().ReadItem('F', 0).Description);
  EXPECT_EQ("Item 3", Files().ReadItem('F', 1).Description);
  EXPECT_EQ(2, Files().ReadItem('F', 1).ItemNumber);
  EXPECT_EQ(0, context.item_position);
}

TEST_F(CatalogScreenTest, PastingIntoAFullCategoryOverwritesAndAddingIsRefused) {
  WriteItems('G', kMaxItemsPerCategory);
  context.current_category = 'G';
  f.Press(scan::kF1);      // copy item 1
  f.Type("N");
  f.Press(scan::kF1 + 3);  // paste over item 2
  f.Type("AX");            // no room for another item
  EditItems(f.kit, context);

  ASSERT_EQ(kMaxItemsPerCategory, Files().CountItems('G'));
  EXPECT_EQ(static_cast<std::uintmax_t>(kMaxItemsPerCategory) * kItemRecordSize,
            std::filesystem::file_size(dir / "ITEMS_G.DAT"));
  ItemRecord expected = ItemRecord::New(1);
  expected.Description = "Item 1";
  expected.ItemCost = 1;
  EXPECT_EQ(expected.Encode(), Files().ReadItem('G', 1).Encode());
  EXPECT_EQ("Item 3", Files().ReadItem('G', 2).Description);
}

TEST_F(CatalogScreenTest, TheClipboardOutlivesTheEditorAndCrossesCategories) {
  WriteItems('A', 1);
  WriteItems('B', 2);
  ItemRecord rich = Files().ReadItem('A', 0);
  rich.AddAccountCredits = 2147483647;
  rich.Notes = "SKU 9";
  Files().WriteItem('A', 0, rich);

  context.current_category = 'A';
  f.Press(scan::kF1);
  f.Type("X");
  EditItems(f.kit, context);
  context.current_category = 'B';
  f.Type("N");
  f.Press(scan::kF1 + 3);
  f.Type("X");
  EditItems(f.kit, context);

  ItemRecord expected = rich;
  expected.ItemNumber = 2;
  EXPECT_EQ(expected.Encode(), Files().ReadItem('B', 1).Encode());
  EXPECT_EQ("Item 1", Files().ReadItem('B', 0).Description);
}

TEST_F(CatalogScreenTest, AnAddedItemIsAppendedEvenUnchanged) {
  WriteItems('H', 2);
  context.current_category = 'H';
  f.Type("AXX");
  EditItems(f.kit, context);
  ASSERT_EQ(3, Files().CountItems('H'));
  EXPECT_EQ(ItemRecord::New(2).Encode(), Files().ReadItem('H', 2).Encode());
  EXPECT_EQ(2, context.item_position);
}

TEST_F(CatalogScreenTest, AnEditedItemGoesBackWhereItCameFromWhateverItsNumberSays) {
  WriteItems('B', 2);
  ItemRecord damaged = Files().ReadItem('B', 1);
  damaged.ItemNumber = 1;  // claims the first item's place
  Files().WriteItem('B', 1, damaged);
  const auto first = Files().ReadItem('B', 0).Encode();

  context.current_category = 'B';
  f.Type(std::string("NEA") + kClear + "Second\rXX");
  EditItems(f.kit, context);
  EXPECT_EQ(first, Files().ReadItem('B', 0).Encode());
  const ItemRecord second = Files().ReadItem('B', 1);
  EXPECT_EQ("Second", second.Description);
  EXPECT_EQ(2, second.ItemNumber);
}

// The attached file's field is as wide as the record's: a longer path is refused with the
// beep and a message, not cut unseen.
TEST_F(CatalogScreenTest, APathLongerThanTheAttachedFileFieldIsNotCutUnseen) {
  WriteItems('A', 1);
  f.kit.Options().sound = true;
  const std::string path = "C:\\PAXLY\\FILES\\DOWNLOADS\\MANUAL.ZIP";  // 35 characters
  f.Type("EJ" + std::string(kClear) + path + "\rXX");
  EditItems(f.kit, context);
  EXPECT_EQ(path.substr(0, 30), Files().ReadItem('A', 0).AttachedFile);
  EXPECT_EQ(2, f.console.Bells());  // the two-tone refusal, once
}

TEST_F(CatalogScreenTest, ProfileChangesAreLookedUpAndADefaultSetsTheMinutes) {
  WriteItems('I', 1);
  context.current_category = 'I';
  // Edit mode; E = yes, priority 5, then the profile changes editor opens by itself: pair A
  // "if GOLD then SILVER" (SILVER unknown: refused with X, which removes the pair), pair B
  // "if GOLD then GOLD", the default GOLD (60 minutes).
  f.Type(std::string("EEY") + kClear + "5\r");
  f.Type(std::string("AGOLD\r") + "SILVER\r" + "X");
  f.Type(std::string("BGOLD\r") + "GOLD\r");
  f.Type(std::string("K") + "GOLD\r" + "X");
  f.Type("XX");
  EditItems(f.kit, context);
  const ItemRecord item = Files().ReadItem('I', 0);
  EXPECT_TRUE(item.ChangeProfile);
  EXPECT_EQ(5, item.UpgradePriority);
  EXPECT_EQ("", item.IfProfile[0]);
  EXPECT_EQ("", item.ThenProfile[0]);
  EXPECT_EQ("GOLD", item.IfProfile[1]);
  EXPECT_EQ("GOLD", item.ThenProfile[1]);
  EXPECT_EQ("GOLD      ", item.DefaultProfile);
  EXPECT_EQ(60, item.MinutesPerDay);
}

TEST_F(CatalogScreenTest, LeavingTheProfileEditorWithoutADefaultTurnsTheChangeOff) {
  WriteItems('J', 1);
  context.current_category = 'J';
  f.Type(std::string("EEY") + kClear + "5\r" + "X" + "XX");
  EditItems(f.kit, context);
  const ItemRecord item = Files().ReadItem('J', 0);
  EXPECT_FALSE(item.ChangeProfile);
  EXPECT_EQ(0, item.UpgradePriority);
}

TEST_F(CatalogScreenTest, CostScreenCreditsOnlyUnderWildcat4) {
  for (const bool wildcat4 : {false, true}) {
    SCOPED_TRACE(wildcat4 ? "Wildcat 4.xx" : "Wildcat 3.xx");
    WriteItems('C', 1);
    context.current_category = 'C';
    context.flags.Wildcat4 = wildcat4;
    ItemRecord item = Files().ReadItem('C', 0);
    item.ExpireDays = 30;
    Files().WriteItem('C', 0, item);
    // B 0 is stored as 1; D: account credits at the top of the range, remove the expiry.
    f.Type(std::string("EC") + "B" + kClear + "0\r" + "D");
    if (wildcat4) f.Type(std::string("A") + kClear + "2147483647\r" + "DY" + "X");
    f.Type("XXX");
    EditItems(f.kit, context);
    item = Files().ReadItem('C', 0);
    EXPECT_EQ(1, item.MaxQuantity);
    EXPECT_EQ(wildcat4 ? 2147483647 : 0, item.AddAccountCredits);
    EXPECT_EQ(wildcat4, item.RemoveExpireDate);
    EXPECT_EQ(wildcat4 ? 0 : 30, item.ExpireDays);
  }
}

// The excludes are drawn where they are edited: a shorter name typed over a longer one
// leaves no fill character behind.
TEST_F(CatalogScreenTest, AnEditedExcludeIsRedrawnWhereItWasEdited) {
  context.current_item.ExcludedProfiles[2] = "SUPERVISOR";
  f.Type(std::string("2") + kClear + "guest\r" + "X");
  EditExcludes(f.kit, context);
  EXPECT_EQ("GUEST", context.current_item.ExcludedProfiles[2]);
  std::string row;  // the window's inner row 3 as the screen stood at the X
  for (int column = 32; column < 32 + 17; ++column) {
    row.push_back(static_cast<char>(f.Shown().At(column, 8).glyph));
  }
  EXPECT_EQ(" [2] GUEST       ", row);
}

// ---- The WCSEC.DAT refresh ----

TEST_F(CatalogScreenTest, RefreshRebuildsFromSecLevelThenFindsNothingToDo) {
  std::filesystem::create_directories(dir / "WC");
  std::vector<std::uint8_t> seclevel(2 * kSecLevelRecordSize, 0);
  for (const auto& [k, name, minutes] :
       {std::tuple{0, "NEWUSER", 30}, std::tuple{1, "SYSOPLEVEL12", 600}}) {
    auto* record = seclevel.data() + k * kSecLevelRecordSize;
    record[0] = static_cast<std::uint8_t>(std::string_view(name).size());
    std::copy_n(name, std::string_view(name).size(), record + 1);
    record[578] = static_cast<std::uint8_t>(minutes & 0xFF);
    record[579] = static_cast<std::uint8_t>(minutes >> 8);
  }
  testing::WriteBytes(dir / "WC" / "SECLEVEL.DAT", seclevel);
  context.config.WildcatHome = "C:\\WC\\";
  context.environment = {{"PAXLY_DRIVE_C", dir.path().string()}};
  // Made within the same clock tick, the two files could carry equal stamps: start without
  // a list, which always differs.
  std::filesystem::remove(dir / "WCSEC.DAT");

  RefreshWcsec(f.kit, context);
  EXPECT_EQ((std::vector<ProfileEntry>{ProfileEntry::Make("NEWUSER", 30),
                                       ProfileEntry::Make("SYSOPLEVEL", 600)}),
            Profiles());
  EXPECT_EQ(0, f.kit.WindowCount());
  const auto stamp = std::filesystem::last_write_time(dir / "WCSEC.DAT");
  RefreshWcsec(f.kit, context);  // up to date: the file is left alone
  EXPECT_EQ(stamp, std::filesystem::last_write_time(dir / "WCSEC.DAT"));
  EXPECT_EQ(0, f.kit.WindowCount());

  std::filesystem::remove(dir / "WC" / "SECLEVEL.DAT");
  EXPECT_THROW(RefreshWcsec(f.kit, context), SetupExit);
}

}  // namespace
}  // namespace paxly::setup
