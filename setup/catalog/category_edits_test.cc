/*
 * Checks the category editor's rules without a screen: storing and tidying security lists, reading
 * typed ages and building list texts. The list and age tests run through tables of cases and add
 * the case's text to a failure. Expected lists come from List(), which fills the unused slots just
 * as tidying does.
 */
#include "setup/catalog/category_edits.h"

#include <gtest/gtest.h>

namespace paxly::setup {
namespace {

const std::string kNone(kUnusedSecurityEntry);

// Takes at most as many entries as a SecurityList holds, because the index is not checked.
SecurityList List(std::initializer_list<std::string> used) {
  SecurityList list;
  list.fill(kNone);
  std::size_t i = 0;
  for (const std::string& entry : used) list[i++] = entry;
  return list;
}

TEST(SecurityListTest, AnEmptyEntryStoresNoneAndAnyOtherItsText) {
  EXPECT_EQ("NONE      ", StoredSecurityEntry(""));
  EXPECT_EQ("GOLD", StoredSecurityEntry("GOLD"));
  EXPECT_TRUE(UnusedSecurityEntry("NONE      "));
  EXPECT_TRUE(UnusedSecurityEntry("NONE"));
  // Empty text is not an unused entry by itself; it becomes one only through StoredSecurityEntry.
  EXPECT_FALSE(UnusedSecurityEntry(""));
  EXPECT_FALSE(UnusedSecurityEntry("NONEX"));
}

TEST(SecurityListTest, TidyingDropsLaterCopiesAndPacksInOrder) {
  struct Case {
    const char* what;
    SecurityList before;
    SecurityList after;
  };
  SecurityList gold_twice = List({kNone, "GOLD", "SILVER"});
  gold_twice[4] = "GOLD";  // GOLD typed into entry 5 while entry 2 holds it
  gold_twice[7] = "BRONZE";
  SecurityList padded_copy = List({"GOLD", "GOLD      ", "SILVER"});
  SecurityList holes = List({});
  holes[3] = "A";
  holes[9] = "B";
  // "NONE" without its blanks, between two used entries, must count as a hole too: A and B move to
  // slots 0 and 1, and the result holds only the padded form.
  holes[6] = "NONE";
  const Case cases[] = {
      {"copy of an earlier entry", gold_twice, List({"GOLD", "SILVER", "BRONZE"})},
      {"copies differ only in padding", padded_copy, List({"GOLD", "SILVER"})},
      {"used entries scattered below unused ones", holes, List({"A", "B"})},
      {"an empty list stays empty", List({}), List({})},
      {"a full list without copies is unchanged",
       List({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
       List({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
  };
  for (const Case& c : cases) {
    SecurityList list = c.before;
    TidySecurityList(list);
    EXPECT_EQ(c.after, list) << c.what;
  }
}

// Cut to a byte, 256 would become 0, 300 would become 44 and -1 would become 255, all of which
// look like real values. The cases make sure such numbers give no value at all.
TEST(MinimumAgeTest, TypedAgesAreTakenOrRefusedNeverWrapped) {
  struct Case {
    const char* typed;
    std::optional<std::uint8_t> age;
  };
  const Case cases[] = {
      {"7", 7},       {"07", 7},  {"99", 99},          {"0", 0},
      {"", 0},        {"ab", 0},  {"1x", 0},           // not a number: 0
      {"100", std::nullopt},      {"255", std::nullopt}, {"256", std::nullopt},
      {"300", std::nullopt},      {"-1", std::nullopt},  {"-9", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.age, MinimumAgeFromText(c.typed)) << c.typed;
}

TEST(CategoryListTextTest, NamesAgesAndStatus) {
  EXPECT_EQ(" 7", MinimumAgeText(7));
  EXPECT_EQ("21", MinimumAgeText(21));
  EXPECT_EQ("BBS Subscriptions.............", ListedCategoryName("BBS Subscriptions"));
  // 28 characters plus two dots make 30.
  EXPECT_EQ(30u, ListedCategoryName(std::string(28, 'x')).size());
  EXPECT_EQ("...OPEN ", OpenStatusText(true));
  EXPECT_EQ(".CLOSED", OpenStatusText(false));
}

}  // namespace
}  // namespace paxly::setup
