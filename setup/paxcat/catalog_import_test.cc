// Export and import against a real store directory: the round trips that must leave every
// byte as it was, a sheet edited in a spreadsheet, every field's refusal (with nothing
// written), and the lock a door's read holds.
#include "setup/paxcat/catalog_import.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/category_table.h"
#include "common/item_files.h"
#include "common/profiles.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "setup/paxcat/catalog_export.h"
#include "setup/paxcat/csv_writer.h"
#include "setup/paxcat/item_sheet.h"
#include "tools/demo_store.h"

namespace paxly::setup {
namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Serves the text to a CsvReader in pieces of the size it asks for. The position sits behind a
// shared_ptr because the lambda is not mutable and so could not advance a captured number; copies
// of the lambda share that one position.
CsvReader::Source Over(std::string text) {
  auto at = std::make_shared<std::size_t>(0);
  return [text = std::move(text), at](char* buffer, std::size_t size) {
    // Once the text is used up this is 0, and every later call returns 0 too.
    const std::size_t n = std::min(size, text.size() - *at);
    std::memcpy(buffer, text.data() + *at, n);
    *at += n;
    return n;
  };
}

// Each test gets a fresh demo store in its own directory. The helpers run the real export and
// import on it, with one recording reporter and one fake clock that a test can inspect or steer.
class CatalogSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDemoStore(dir_.path());
  }

  std::string Export(std::string_view letters) {
    std::string csv;
    ExportItems(dir_.path(), letters, [&](std::string_view text) { csv += text; }, reporter_,
                clock_);
    return csv;
  }
  std::string ExportTable() {
    std::string csv;
    ExportCategories(dir_.path(), [&](std::string_view text) { csv += text; }, reporter_);
    return csv;
  }
  ImportResult Import(const std::string& csv, ImportOptions options = {}) {
    CsvReader reader(Over(csv));
    // Set after the caller's options are copied, so every fault in these tests starts with
    // "sheet.csv:".
    options.source_name = "sheet.csv";
    return ImportItems(dir_.path(), reader, options, reporter_, clock_);
  }
  ImportResult ImportTable(const std::string& csv, ImportOptions options = {}) {
    CsvReader reader(Over(csv));
    options.source_name = "sheet.csv";
    return ImportCategories(dir_.path(), reader, options, reporter_, clock_);
  }

  // Every file of the store, to show that a refused import wrote nothing (no temporary
  // file left either).
  Files Snapshot() const {
    // Keyed by file name and holding the whole contents, so comparing two snapshots finds a
    // changed byte, a file that vanished and a file that was added. File times are not compared.
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) {
        files[entry.path().filename().string()] = testing::ReadBytes(entry.path());
      }
    }
    return files;
  }

  // The sheet of one row: the demo's first item (SILVER membership) with `edits` applied.
  std::string OneRow(const std::vector<std::pair<int, std::string>>& edits) {
    ItemFiles files(dir_.path(), reporter_, clock_);
    std::vector<std::string> cells;
    ItemCells('A', files.ReadItem('A', 0), cells);
    // The edits go in before the row becomes CSV, so a value with a line break or a quote mark
    // still reaches the import as one cell.
    for (const auto& [column, value] : edits) cells[static_cast<std::size_t>(column)] = value;
    std::string csv;
    AppendCsvRow(csv, ItemColumnNames());
    AppendCsvRow(csv, cells);
    return csv;
  }

  testing::TempDir dir_;
  testing::RecordingReporter reporter_;
  testing::FakeWaitClock clock_;
};

// Both sheets are imported before the second snapshot, so the one comparison covers the item
// files, STORES.DAT, the profiles and any file the imports might have added.
TEST_F(CatalogSheets, AnUnchangedSheetImportsToTheSameBytes) {
  const Files before = Snapshot();
  const std::string items = Export("ABCDEFGHIJ");
  const std::string table = ExportTable();
  const ImportResult imported = Import(items);
  // The message is evaluated only when the assertion fails; ok() is false only with at least one
  // fault, so front() has an element then.
  ASSERT_TRUE(imported.ok()) << imported.faults.front();
  ASSERT_TRUE(ImportTable(table).ok());
  EXPECT_EQ(before, Snapshot());
  // All ten letters were exported, but only A, B and C gave rows. A letter without rows never
  // starts a new file in the import, so it is missing here rather than listed with 0.
  const std::vector<std::pair<char, std::int32_t>> replaced = {{'A', 3}, {'B', 3}, {'C', 1}};
  EXPECT_EQ(replaced, imported.categories);
}

// A category as the editors leave it, full: detail lines of 50 cells, padded default
// profiles, amounts typed with up to three decimals, every kind of field set somewhere.
TEST_F(CatalogSheets, AFullCategoryGoesOutAndComesBackByteForByte) {
  std::vector<std::uint8_t> file;
  file.reserve(static_cast<std::size_t>(kMaxItemsPerCategory) * kItemRecordSize);
  for (std::int32_t p = 0; p < kMaxItemsPerCategory; ++p) {
    // The import numbers rows from 1 by their place, so the bytes can match only if the record
    // made for p carries the number p + 1.
    ItemRecord item = ItemRecord::New(p);
    // The two escapes are é and è in code page 437, which have to survive the way through UTF-8
    // and back. The comma and the quote marks make the CSV quoting work on every row.
    item.Description = "Caf\x82 cr\x8Ame " + std::to_string(p + 1) + ", \"boxed\"";
    // For example 0.125 at p = 0, 0.01 at p = 1 and 0.195 at p = 7: the exported text must keep
    // the third decimal or the stored amount changes.
    item.ItemCost = (p % 1000) / 100.0 + (p % 7 == 0 ? 0.125 : 0);
    // Stays within 0 to 9999, the range the import accepts for this column.
    item.MaxQuantity = static_cast<std::int16_t>(p % 10000);
    for (auto& line : item.DetailLines) line = std::string(50, ' ');
    // 24 characters and 26 blanks make 50, the full width of a line. The blanks at the end must
    // come back too, since the files are compared byte for byte.
    item.DetailLines[0] = "Sizes S to XXL, in a box" + std::string(26, ' ');
    if (p % 3 == 0) {
      // ChangeProfile is refused without a DefaultProfile, so the two are set together.
      item.ChangeProfile = true;
      item.DefaultProfile = "GOLD      ";
      // Index 1 is the pair IfProfile2 and ThenProfile2. Both halves are filled because a
      // ThenProfile without its IfProfile is a fault.
      item.IfProfile[1] = "SILVER";
      item.ThenProfile[1] = "GOLD";
      item.UpgradePriority = 999;
    }
    // The leading zero is part of the value: a cell treated as a number would come back as 27.
    item.ExtraQuestions = p % 2 ? "027" : "";
    item.RemoveExpireDate = p % 5 == 0;
    // The import demands 0 days while the expiry is removed. So p = 5 gets 0, and p = 6 gets 9999,
    // the highest value allowed.
    item.ExpireDays = item.RemoveExpireDate ? 0 : 9999;
    // The highest value the column takes; one more is refused in the bad rows below.
    item.AddBillingCredits = 2147483647;
    item.AttachedFile = "C:\\FILES\\ITEM" + std::to_string(p) + ".ZIP";
    const auto record = item.Encode();
    file.insert(file.end(), record.begin(), record.end());
  }
  testing::WriteBytes(dir_ / "ITEMS_D.DAT", file);
  // A full category passes through many runs on both sides: 512 records at a time when read, 256
  // when written. It also shows that the item limit refuses only a row beyond the last place, not
  // the last place itself.
  const ImportResult imported = Import(Export("D"));
  ASSERT_TRUE(imported.ok()) << imported.faults.front();
  EXPECT_EQ(file, testing::ReadBytes(dir_ / "ITEMS_D.DAT"));
}

// The header's closing comma makes an unnamed column, which is ignored but still counts towards
// the width, so every data row needs its closing comma as well. The second row's "a" is the same
// category as "A"; the two rows therefore form one block.
TEST_F(CatalogSheets, ASheetEditedInASpreadsheetImports) {
  // Columns in another order, LF line ends, a byte-order mark, quoted commas, a price typed
  // without its second decimal, a lower-case profile, an unnamed last column and a blank row a
  // spreadsheet leaves at the end; category A shrinks from three items to two, numbered 1 and 2.
  const std::string sheet =
      "\xEF\xBB\xBF"
      "Description,Category,ItemNumber,ItemCost,DetailLine1,DetailLine2,DetailLine3,DetailLine4,"
      "DetailLine5,DetailLine6,DetailLine7,DetailLine8,DetailLine9,DetailLine10,DefaultProfile,"
      "UpgradePriority,ChangeProfile,Taxable,ExcludedProfile1,ExcludedProfile2,ExcludedProfile3,"
      "ExcludedProfile4,ExcludedProfile5,ExcludedProfile6,ExcludedProfile7,ExcludedProfile8,"
      "ExcludedProfile9,ExcludedProfile10,MinutesPerDay,ExpireDays,ExtraQuestions,"
      "ExtraChargeAmount,ExtraChargeLabel,MaxQuantity,ExtraChargePerUnit,IfProfile1,IfProfile2,"
      "IfProfile3,IfProfile4,IfProfile5,IfProfile6,IfProfile7,IfProfile8,IfProfile9,IfProfile10,"
      "ThenProfile1,ThenProfile2,ThenProfile3,ThenProfile4,ThenProfile5,ThenProfile6,"
      "ThenProfile7,ThenProfile8,ThenProfile9,ThenProfile10,AddAccountCredits,AddNetmailCredits,"
      "AddBillingCredits,Notes,RemoveExpireDate,VerifyShipping,AttachedFile,\n"
      "\"Gold membership, one year\",A,7,89.5,\"Four hours a day, all year\",,,,,,,,,,gold,9,Y,Y,"
      ",,,,,,,,,,240,365,,0.00,,1,N,,,,,,,,,,,,,,,,,,,,,500,0,0,SKU-2,N,N,,\n"
      "Sticker,a,,1,,,,,,,,,,,,0,n,n,,,,,,,,,,,0,0,,0.50,S&H,99,y,,,,,,,,,,,,,,,,,,,,,0,0,0,,N,Y,,\n"
      ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n";
  // Taken before the import, to compare with the file afterwards.
  const auto b_before = testing::ReadBytes(dir_ / "ITEMS_B.DAT");
  const ImportResult imported = Import(sheet);
  ASSERT_TRUE(imported.ok()) << imported.faults.front();

  ItemFiles files(dir_.path(), reporter_, clock_);
  ASSERT_EQ(2, files.CountItems('A'));
  const ItemRecord gold = files.ReadItem('A', 0);
  // The sheet says 7 here and leaves the cell empty in the next row. Neither matters: the number
  // is the row's place within its category.
  EXPECT_EQ(1, gold.ItemNumber);
  EXPECT_EQ("Gold membership, one year", gold.Description);
  EXPECT_DOUBLE_EQ(89.5, gold.ItemCost);
  EXPECT_EQ("Four hours a day, all year", gold.DetailLines[0]);
  EXPECT_EQ("GOLD      ", gold.DefaultProfile);  // capitals and padding, as the editor stores
  EXPECT_EQ("SKU-2", gold.Notes);
  const ItemRecord sticker = files.ReadItem('A', 1);
  EXPECT_EQ(2, sticker.ItemNumber);
  // An empty profile cell stays empty; only a name is padded to ten characters.
  EXPECT_EQ("", sticker.DefaultProfile);
  EXPECT_DOUBLE_EQ(0.5, sticker.ExtraChargeAmount);
  EXPECT_TRUE(sticker.ExtraChargePerUnit);
  EXPECT_TRUE(sticker.VerifyShipping);
  EXPECT_EQ(b_before, testing::ReadBytes(dir_ / "ITEMS_B.DAT"));  // not in the sheet
}

// One refusal: the cells to change in an otherwise good row, and the single fault that must
// follow. The name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct BadRow {
  const char* name;
  std::vector<std::pair<int, std::string>> edits;
  std::string fault;  // the line reported for the row
};

class CatalogBadRows : public CatalogSheets, public ::testing::WithParamInterface<BadRow> {};

TEST_P(CatalogBadRows, AreRefusedWithTheirLineAndNothingIsWritten) {
  const Files before = Snapshot();
  const ImportResult result = Import(OneRow(GetParam().edits));
  EXPECT_EQ(std::vector<std::string>{"sheet.csv:2: " + GetParam().fault}, result.faults);
  EXPECT_EQ(before, Snapshot());
}

// One character more than the 30 that Description and AttachedFile may have.
const std::string k31(31, 'x');

INSTANTIATE_TEST_SUITE_P(
    EveryField, CatalogBadRows,
    ::testing::Values(
        BadRow{"Category", {{kItemCategory, "K"}},
               "Category \"K\" is not a category letter from A to J"},
        BadRow{"DescriptionTooLong", {{kDescriptionColumn, k31}},
               "Description \"" + k31 + "\" is longer than 30 characters"},
        BadRow{"DescriptionOutsideCodePage437", {{kDescriptionColumn, "Tick \xE2\x9C\x93"}},
               "Description \"Tick \xE2\x9C\x93\" has \"\xE2\x9C\x93\" (U+2713), which code "
               "page 437 cannot hold"},
        BadRow{"ItemCostNotANumber", {{kItemCostColumn, "abc"}},
               "ItemCost \"abc\" is not an amount from 0 to 9999"},
        BadRow{"ItemCostTooHigh", {{kItemCostColumn, "10000"}},
               "ItemCost \"10000\" is not an amount from 0 to 9999"},
        BadRow{"ItemCostWiderThanTheField", {{kItemCostColumn, "1234.567"}},
               "ItemCost \"1234.567\" is wider than the editor's field of 7 characters"},
        BadRow{"DetailLineLineBreak", {{kDetailLine1 + 2, "two\nlines"}},
               "DetailLine3 \"two\nlines\" has a line break; a cell holds one line"},
        BadRow{"DetailLineCharacterTheDetailEditorRefuses", {{kDetailLine1 + 2, "~tilde"}},
               "DetailLine3 \"~tilde\" has \"~\", which the detail editor does not take (it "
               "takes codes 32 to 122: letters, digits, blanks and ASCII punctuation up to "
               "\"z\")"},
        BadRow{"DetailLineTooLong", {{kDetailLine1, std::string(51, 'd')}},
               "DetailLine1 \"" + std::string(51, 'd') + "\" is longer than 50 characters"},
        BadRow{"DetailLine10LastCell", {{kDetailLine1 + 9, std::string(50, 'd')}},
               "DetailLine10 \"" + std::string(50, 'd') +
                   "\" fills the last cell of line 10, which the detail editor keeps blank"},
        BadRow{"DefaultProfileUnknown", {{kDefaultProfileColumn, "PLATINUM"}},
               "DefaultProfile \"PLATINUM\" is not a profile in WCSEC.DAT (--add-profiles adds "
               "it)"},
        BadRow{"UpgradePriority", {{kUpgradePriorityColumn, "1000"}},
               "UpgradePriority \"1000\" is not a whole number from 0 to 999"},
        BadRow{"ChangeProfileNotYesOrNo", {{kChangeProfileColumn, "maybe"}},
               "ChangeProfile \"maybe\" is not Y or N"},
        BadRow{"TaxableEmpty", {{kTaxableColumn, ""}}, "Taxable \"\" is not Y or N"},
        BadRow{"ExcludedProfileTooLong", {{kExcludedProfile1 + 3, "ABCDEFGHIJK"}},
               "ExcludedProfile4 \"ABCDEFGHIJK\" is longer than 10 characters"},
        BadRow{"MinutesPerDayNegative", {{kMinutesPerDayColumn, "-1"}},
               "MinutesPerDay \"-1\" is not a whole number from 0 to 999"},
        BadRow{"ExpireDaysNotWhole", {{kExpireDaysColumn, "1.5"}},
               "ExpireDays \"1.5\" is not a whole number from 0 to 9999"},
        BadRow{"ExpireDaysWhileTheExpiryIsRemoved", {{kRemoveExpireDateColumn, "Y"}},
               "ExpireDays \"30\" must be 0 while RemoveExpireDate is Y"},
        BadRow{"ExtraQuestionsOutOfOrder", {{kExtraQuestionsColumn, "72"}},
               "ExtraQuestions \"72\" is not question digits 0 to 9 in ascending order, each "
               "once (\"027\")"},
        BadRow{"ExtraChargeAmount", {{kExtraChargeAmountColumn, "-5"}},
               "ExtraChargeAmount \"-5\" is not an amount from 0 to 9999"},
        BadRow{"ExtraChargeLabelTooLong", {{kExtraChargeLabelColumn, "Shipping and care"}},
               "ExtraChargeLabel \"Shipping and care\" is longer than 15 characters"},
        BadRow{"MaxQuantity", {{kMaxQuantityColumn, "10000"}},
               "MaxQuantity \"10000\" is not a whole number from 0 to 9999"},
        BadRow{"ExtraChargePerUnit", {{kExtraChargePerUnitColumn, "yes"}},
               "ExtraChargePerUnit \"yes\" is not Y or N"},
        BadRow{"IfProfileUnknown", {{kIfProfile1, "NOBODY"}, {kThenProfile1, "GOLD"}},
               "IfProfile1 \"NOBODY\" is not a profile in WCSEC.DAT (--add-profiles adds it)"},
        BadRow{"ThenProfileWithoutIfProfile", {{kThenProfile1 + 1, "GOLD"}},
               "ThenProfile2 \"GOLD\" has no IfProfile2 to change from"},
        BadRow{"Credits", {{kAddAccountCreditsColumn, "2147483648"}},
               "AddAccountCredits \"2147483648\" is not a whole number from 0 to 2147483647"},
        BadRow{"NotesControlCharacter", {{kNotesColumn, "a\tb"}},
               "Notes \"a\tb\" has a control character (U+0009)"},
        BadRow{"RemoveExpireDate", {{kRemoveExpireDateColumn, "1"}},
               "RemoveExpireDate \"1\" is not Y or N"},
        BadRow{"VerifyShipping", {{kVerifyShippingColumn, "true"}},
               "VerifyShipping \"true\" is not Y or N"},
        BadRow{"AttachedFileTooLong", {{kAttachedFileColumn, k31}},
               "AttachedFile \"" + k31 + "\" is longer than 30 characters"},
        BadRow{"ChangeProfileWithoutADefault", {{kDefaultProfileColumn, ""}},
               "ChangeProfile \"Y\" needs a DefaultProfile: without one no profile is changed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogSheets, AShapelessSheetIsRefusedWithNothingWritten) {
  const Files before = Snapshot();
  const std::string good = OneRow({});
  // The 2 takes in the CR LF, so header and row each end their own line and can be joined in any
  // order.
  const std::string header = good.substr(0, good.find("\r\n") + 2);
  const std::string row = good.substr(header.size());
  std::string b_row = row;
  // The row begins with its category letter, unquoted, so replacing the first character moves the
  // row to category B.
  b_row[0] = 'B';
  const struct {
    std::string sheet;
    std::vector<std::string> faults;
  } cases[] = {
      {header + row.substr(0, row.size() - 2) + ",extra\r\n",
       {"sheet.csv:2: 63 cells where the header has 62 columns"}},
      {"Price," + header + "1," + row,
       {"sheet.csv:1: unknown column \"Price\""}},
      {header + row + b_row + row + row,
       {"sheet.csv:4: category A again, after other categories: keep each category's rows "
        "together"}},
      {header + "A,1,say \"hi\"\r\n",
       {"sheet.csv:2: a quote mark out of place: a field with quotes, commas or line breaks "
        "must be in quotes, and its own quotes doubled"}},
      {"", {"sheet.csv:1: the sheet is empty: it needs a header row"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.faults, Import(c.sheet).faults) << c.sheet;
    // Compared after each sheet, so a leftover is pinned to the sheet that caused it. The third
    // sheet has already begun temporary files for A and B when it is refused.
    EXPECT_EQ(before, Snapshot());
  }
}

TEST_F(CatalogSheets, ADryRunChecksOnlyAndNewProfilesAreAddedOnlyWhenAsked) {
  const Files before = Snapshot();
  // PLATINUM is not among the demo's profiles; without add_profiles this same sheet is refused.
  const std::string sheet = OneRow({{kDefaultProfileColumn, "PLATINUM"}});
  ImportOptions dry;
  dry.dry_run = true;
  dry.add_profiles = true;
  // With add_profiles the unknown name passes the check, but the dry run returns before profiles
  // are added or item files are locked.
  const ImportResult checked = Import(sheet, dry);
  EXPECT_TRUE(checked.ok());
  EXPECT_EQ(before, Snapshot());

  ImportOptions add;
  add.add_profiles = true;
  const ImportResult imported = Import(sheet, add);
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(std::vector<std::string>{"PLATINUM"}, imported.added_profiles);
  // The import adds a profile with the value 0, and the lookup must find it under its name.
  EXPECT_EQ(0, LookupProfile(dir_.path(), "PLATINUM"));
  // Category A had three items; the sheet's one row replaces them all instead of joining them.
  EXPECT_EQ(1, ItemFiles(dir_.path(), reporter_, clock_).CountItems('A'));
}

TEST_F(CatalogSheets, CategoriesAreCheckedAndTidiedAsTheCategoriesEditorDoes) {
  const std::string header =
      "Category,CategoryName,CategoryOpen,SecurityLevel1,SecurityLevel2,SecurityLevel3,"
      "SecurityLevel4,SecurityLevel5,SecurityLevel6,SecurityLevel7,SecurityLevel8,"
      "SecurityLevel9,SecurityLevel10,ExcludeLevels,MinimumAge\r\n";
  const Files before = Snapshot();
  // Three rows with one fault each, to show that checking goes on after a bad row. The lower-case
  // "gold" in the first is accepted and adds no fault.
  const ImportResult refused = ImportTable(
      header + "D,Members only,Y,gold,,,,,,,,,,N,twenty\r\nE,Staff,Y,STAFF,,,,,,,,,,N,0\r\n"
               "D,Again,N,,,,,,,,,,,N,0\r\n");
  const std::vector<std::string> faults = {
      "sheet.csv:2: MinimumAge \"twenty\" is not a whole number from 0 to 99",
      "sheet.csv:3: SecurityLevel1 \"STAFF\" is not a profile in WCSEC.DAT (--add-profiles adds "
      "it)",
      "sheet.csv:4: category D again (first at line 2)"};
  EXPECT_EQ(faults, refused.faults);
  EXPECT_EQ(before, Snapshot());

  // The ten level cells are an empty one, gold, NONE, SILVER, GOLD and five empty ones. Empty
  // cells, NONE and the second GOLD drop out and the rest move up, leaving GOLD, SILVER and then
  // unused entries.
  ASSERT_TRUE(ImportTable(header + "D,Members only,Y,,gold,NONE,SILVER,GOLD,,,,,,Y,21\r\n").ok());
  const CategoryTable table = LoadCategoryTable(dir_.path(), WhenMissing::kFatal, reporter_);
  // Categories count from 0 for A, so 3 is D.
  const CategoryRecord d = table.Category(3);
  EXPECT_EQ("Members only", d.CategoryName);
  EXPECT_TRUE(d.CategoryOpen);
  EXPECT_EQ("GOLD", d.SecurityLevels[0]);
  EXPECT_EQ("SILVER", d.SecurityLevels[1]);
  EXPECT_EQ(std::string(kUnusedSecurityEntry), d.SecurityLevels[2]);
  EXPECT_TRUE(d.ExcludeLevels);
  EXPECT_EQ(21, d.MinimumAge);
  // The import starts from the table on disk and sets only the categories the sheet names, so A
  // keeps its name.
  EXPECT_EQ("BBS Subscriptions", table.Category(0).CategoryName);  // not in the sheet
}

// The replace waits for the lock a door's read holds, as the editors' writes do; a door that
// keeps it past the wait leaves every file as it was.
TEST_F(CatalogSheets, TheReplaceWaitsForADoorReadingTheItemFile) {
  const std::string sheet = OneRow({{kDescriptionColumn, "Renamed"}});
  // The same access and sharing the export uses for an item file. The import asks for write
  // access, which this handle denies for as long as it is open.
  OpenOptions reading;
  reading.access = Access::kRead;
  reading.sharing = Sharing::kDenyWrite;
  ImportOptions options;
  // Bounds the wait, so a lock that is never released ends in an error instead of endless retries.
  options.policy.max_attempts = 3;

  {
    OpenResult door = SharedFile::Open(dir_ / "ITEMS_A.DAT", reading);
    ASSERT_TRUE(door.file);
    const Files before = Snapshot();
    // The new items are already in a temporary file when the lock is refused. Locks are taken
    // before profiles are added and files renamed, so the store is still unchanged, and the
    // temporary file must go as the exception passes.
    EXPECT_THROW(Import(sheet, options), FileIoError);
    EXPECT_EQ(before, Snapshot());
    // A recorded retry shows that the import waited for the lock and did not give up at the first
    // refusal.
    EXPECT_FALSE(reporter_.retries.empty());
  }

  OpenResult door = SharedFile::Open(dir_ / "ITEMS_A.DAT", reading);
  // Runs inside the import's own wait. Resetting the file closes the door's handle once a second
  // has been waited, so a later attempt finds the lock free.
  clock_.on_sleep = [&](auto waited) {
    if (waited >= std::chrono::seconds(1)) door.file.reset();  // the door's read ends
  };
  // The same three attempts as before: the import succeeds only because the lock is released
  // between them.
  ASSERT_TRUE(Import(sheet, options).ok());
  EXPECT_EQ("Renamed", ItemFiles(dir_.path(), reporter_, clock_).ReadItem('A', 0).Description);
}

}  // namespace
}  // namespace paxly::setup
