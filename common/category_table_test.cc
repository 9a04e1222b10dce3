/*
 * Checks the STORES.DAT category table: where its fields lie in the record, which callers a
 * security list admits, and how the file is created, loaded and saved. The record tests go through
 * Encode and Decode in memory, comparing against listed offsets or against a random record whose
 * leftover text bytes are zeroed. The list tests build single categories with a shared helper that
 * marks the unused entries. The file tests run in a temporary directory, with a recording reporter
 * standing in for the framed error.
 */
#include "common/category_table.h"

#include <gtest/gtest.h>

#include "common/file_io_error.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

// The fields set are mostly the first and last of a group plus some in between, which pins both
// the start and the stride. SecurityLevels[1][2] lands at 300 + 110 + 22 = 432 and
// SecurityLevels[9][9] at 300 + 990 + 99 = 1389. The labels use the category letter and count
// entries from 1.
TEST(CategoryTableTest, FieldsSitAtTheirOffsets) {
  CategoryTable table;
  table.CategoryName[0] = "Subs";
  table.CategoryName[9] = "Last";
  table.CategoryOpen[2] = true;
  table.SecurityLevels[1][2] = "GOLD";
  table.SecurityLevels[9][9] = "SILVER";
  table.ExcludeLevels[3] = true;
  table.MinimumAge[0] = 18;
  table.MinimumAge[9] = 99;
  ExpectLayout(table.Encode(), {
                                   {"CategoryName[A]", 0, Counted("Subs", 28)},
                                   {"CategoryName[J]", 261, Counted("Last", 28)},
                                   {"CategoryOpen[C]", 292, {1}},
                                   {"SecurityLevels[B][3]", 432, Counted("GOLD", 10)},
                                   {"SecurityLevels[J][10]", 1389, Counted("SILVER", 10)},
                                   {"ExcludeLevels[D]", 1403, {1}},
                                   {"MinimumAge[A]", 1410, {18}},
                                   {"MinimumAge[J]", 1419, {99}},
                               });
}

TEST(CategoryTableTest, DefaultsOfANewFile) {
  const auto record = CategoryTable::Defaults().Encode();
  std::vector<FieldBytes> table = {{"CategoryName[A]", 0, Counted("BBS Subscriptions", 28)},
                                   {"CategoryOpen[A]", 290, {1}}};
  for (int n = 0; n < kCategoryCount; ++n) {
    // Category A is already in the table under its own name, so the loop adds names from B on.
    // Bytes not listed, such as the open flags of B..J, the exclude flags and the ages, are
    // expected to be 0.
    if (n > 0) table.push_back({"CategoryName", 29u * n, Counted("Not Configured", 28)});
    for (int e = 0; e < kSecurityEntryCount; ++e) {
      table.push_back({"SecurityLevels", 300u + 110 * n + 11 * e, Counted("NONE      ", 10)});
    }
  }
  testing::ExpectLayout(record, table);
  // The stored "NONE" entries with their blanks must also read back as unused, or a new file would
  // lock callers out.
  const CategoryTable decoded = CategoryTable::Decode(record);
  for (int n = 0; n < kCategoryCount; ++n) {
    EXPECT_FALSE(SecurityListActive(decoded.Category(n))) << n;
  }
}

// Every byte but what lies behind a text's length, which a save zeroes.
TEST(CategoryTableTest, LoadAndSaveKeepEveryByteButLeftoversBehindTexts) {
  // Random bytes put values other than 0 and 1 into the flag bytes. They survive because Encode
  // starts from raw and writes a flag only where it changed; writing plain bools would turn such a
  // byte into 1.
  const Bytes old = testing::RandomRecord(kStoresRecordSize, 1);
  testing::TextFields texts;
  for (std::size_t n = 0; n < 10; ++n) {
    texts.push_back({29 * n, 28});
    for (std::size_t e = 0; e < 10; ++e) texts.push_back({300 + 110 * n + 11 * e, 10});
  }
  CategoryTable table = CategoryTable::Decode(old);
  const auto saved = table.Encode();
  EXPECT_EQ(testing::WithZeroedTexts(old, texts), Bytes(saved.begin(), saved.end()));

  // A changed name is written as a writer must: zeros behind it, nothing else touched.
  table.CategoryName[4] = "Hats";
  // Category E's name takes bytes 116..144. The 29 bytes of Counted cover the length, "Hats" and
  // the zeros behind it, so the remains of the longer old name must go.
  Bytes expected = testing::WithZeroedTexts(old, texts);
  const Bytes name = Counted("Hats", 28);
  std::copy(name.begin(), name.end(), expected.begin() + 29 * 4);
  const auto changed = table.Encode();
  EXPECT_EQ(expected, Bytes(changed.begin(), changed.end()));
}

TEST(CategoryTableTest, LeftoverCharactersBehindALengthAreNotRead) {
  Bytes record(kStoresRecordSize, 0);
  // The hex escape ends before the G because G is no hex digit. A text starting with A to F would
  // be swallowed into the length byte.
  const std::string old = "\x03GOLDEN";  // length 3, then leftovers
  std::copy(old.begin(), old.end(), record.begin() + 300);
  EXPECT_EQ("GOL", CategoryTable::Decode(record).SecurityLevels[0][0]);
}

// Entries not given are filled with the unused marker, since a default-constructed entry is an
// empty string and would make the list active. `used` may hold at most kSecurityEntryCount names,
// as the loop does not check the array's bounds.
CategoryRecord WithLevels(std::vector<std::string> used, bool exclude) {
  CategoryRecord category;
  category.SecurityLevels.fill(std::string(kUnusedSecurityEntry));
  for (std::size_t e = 0; e < used.size(); ++e) category.SecurityLevels[e] = used[e];
  category.ExcludeLevels = exclude;
  return category;
}

TEST(CategoryTableTest, SecurityListDecidesWhoGetsThrough) {
  struct Case {
    std::vector<std::string> used;
    bool exclude;
    std::string profile;
    bool admitted;
  };
  // The include and exclude cases come in pairs: with "GOLD" listed, SILVER is refused by the
  // include list and admitted by the exclude list. An inactive list admits the caller whichever
  // way the flag stands.
  const Case cases[] = {
      {{}, false, "ANYONE", true},                 // all "NONE": inactive include list
      {{}, true, "ANYONE", true},                  // all "NONE": inactive exclude list
      {{"NONE"}, false, "X", true},                // "NONE" without its blanks is unused too
      {{"GOLD      "}, false, "GOLD", true},
      {{"GOLD"}, false, "GOLD      ", true},       // trailing blanks do not count
      {{"GOLD"}, false, "gold", false},            // case does
      {{"GOLD"}, false, "SILVER", false},
      {{"GOLD"}, true, "GOLD", false},
      {{"GOLD"}, true, "SILVER", true},
      {{"GOLD", "SILVER"}, false, "SILVER", true},
      {{""}, false, "", true},                     // an empty entry makes the list active
      {{""}, false, "GOLD", false},
  };
  for (const Case& c : cases) {
    const CategoryRecord category = WithLevels(c.used, c.exclude);
    EXPECT_EQ(c.admitted, SecurityListAdmits(category, c.profile))
        << "profile '" << c.profile << "' exclude " << c.exclude << " first '"
        << category.SecurityLevels[0] << "'";
  }
  EXPECT_TRUE(SecurityListActive(WithLevels({""}, false)));
  EXPECT_FALSE(SecurityListActive(WithLevels({"NONE   "}, false)));
}

TEST(CategoryTableTest, CategoryViewReadsAndWritesOneCategory) {
  CategoryTable table = CategoryTable::Defaults();
  CategoryRecord hats = WithLevels({"GOLD"}, true);
  hats.CategoryName = "Hats";
  hats.CategoryOpen = true;
  hats.MinimumAge = 21;
  // The lower-case letter gives index 2. Going through Encode and Decode shows that the view
  // reached the fields that are written to the file, and category A shows that its neighbours were
  // left alone.
  table.SetCategory(*CategoryIndex('c'), hats);
  EXPECT_EQ(hats, CategoryTable::Decode(table.Encode()).Category(2));
  EXPECT_EQ("BBS Subscriptions", table.Category(0).CategoryName);
  EXPECT_EQ('J', CategoryLetter(9));
  EXPECT_FALSE(CategoryIndex('K').has_value());
}

TEST(CategoryTableFileTest, MissingFileIsCreatedForSetupAndFatalForTheDoor) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  // The fatal load has to come first: the creating load below leaves a file behind, after which
  // nothing would be missing.
  EXPECT_EQ("stores.dat", testing::FatalNameOf([&] {
              LoadCategoryTable(dir.path(), WhenMissing::kFatal, reporter);
            }));
  EXPECT_FALSE(std::filesystem::exists(dir / "STORES.DAT"));

  const CategoryTable created = LoadCategoryTable(dir.path(), WhenMissing::kCreate, reporter);
  // Equality includes raw, so the returned table must carry the same raw bytes as Defaults() as
  // well as the same fields.
  EXPECT_EQ(CategoryTable::Defaults(), created);
  const auto defaults = CategoryTable::Defaults().Encode();
  EXPECT_EQ(Bytes(defaults.begin(), defaults.end()), testing::ReadBytes(dir / "STORES.DAT"));
}

TEST(CategoryTableFileTest, SavedTableLoadsBackFromAnyCaseOfTheName) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  const Bytes old = testing::RandomRecord(kStoresRecordSize, 2);
  testing::WriteBytes(dir / "stores.dat", old);
  CategoryTable table = LoadCategoryTable(dir.path(), WhenMissing::kFatal, reporter);
  table.MinimumAge[1] = 30;
  SaveCategoryTable(dir.path(), table);
  EXPECT_FALSE(std::filesystem::exists(dir / "STORES.DAT"));  // the existing name is kept
  // The encoded bytes are compared, not the tables: `table` still has the bytes from before the
  // save in raw, while the reloaded one has the saved bytes.
  EXPECT_EQ(table.Encode(), LoadCategoryTable(dir.path(), WhenMissing::kFatal, reporter).Encode());
}

TEST(CategoryTableFileTest, ShortFileIsAnInputOutputError) {
  testing::TempDir dir;
  testing::RecordingReporter reporter;
  testing::WriteBytes(dir / "STORES.DAT", Bytes(kStoresRecordSize - 1, 0));
  // kCreate covers a missing file only. A file one byte short must raise the error under both
  // settings and keep its size, so that setup does not overwrite data it could not read.
  for (WhenMissing when : {WhenMissing::kFatal, WhenMissing::kCreate}) {
    EXPECT_THROW(LoadCategoryTable(dir.path(), when, reporter), FileIoError);
  }
  EXPECT_EQ(kStoresRecordSize - 1, std::filesystem::file_size(dir / "STORES.DAT"));
}

}  // namespace
}  // namespace paxly
