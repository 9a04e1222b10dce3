/*
 * Checks which categories a caller is offered and how the bad-name list is matched and logged. The
 * category cases run through one table whose name is printed on failure, so a broken rule can be
 * told from its neighbours. The bad-name tests read from string streams and compare returned text,
 * so no file is touched.
 */
#include "door/store/category_rules.h"

#include <gtest/gtest.h>

#include "door/store/bad_names.h"

#include <sstream>

namespace paxly {
namespace {

// Builds an open category whose unused list slots all hold the blank-padded NONE. The given names
// overwrite the slots from the first on without a bounds check, so there must not be more names
// than slots.
CategoryRecord Category(std::vector<std::string> levels, bool exclude = false, int age = 0) {
  CategoryRecord c;
  c.CategoryOpen = true;
  c.SecurityLevels.fill("NONE      ");
  for (std::size_t i = 0; i < levels.size(); ++i) c.SecurityLevels[i] = levels[i];
  c.ExcludeLevels = exclude;
  c.MinimumAge = static_cast<std::uint8_t>(age);
  return c;
}

TEST(CategoryVisible, OpenListsCaseTrailingBlanksAndAge) {
  CategoryRecord closed = Category({});
  closed.CategoryOpen = false;
  struct Case {
    const char* name;
    CategoryRecord category;
    Visitor visitor;
    bool visible;
  };
  // The closed case uses a local visitor aged 30, so that only CategoryOpen can refuse it. The
  // last case is local and under age, so that only the list can.
  const Case cases[] = {
      {"closed", closed, {"GOLD", 30, true}, false},
      {"all NONE include", Category({}), {"ANY", 0, false}, true},
      {"all NONE exclude", Category({}, true), {"ANY", 0, false}, true},
      {"NONE without blanks", Category({"NONE"}), {"X", 0, false}, true},
      {"include GOLD, GOLD", Category({"GOLD"}), {"GOLD", 0, false}, true},
      {"include GOLD, GOLD with blanks", Category({"GOLD      "}), {"GOLD   ", 0, false}, true},
      {"include GOLD, gold", Category({"GOLD"}), {"gold", 0, false}, false},
      {"include GOLD, no profile", Category({"GOLD"}), {"", 0, false}, false},
      {"include second entry", Category({"SILVER", "GOLD"}), {"GOLD", 0, false}, true},
      {"exclude GOLD, GOLD", Category({"GOLD"}, true), {"GOLD", 0, false}, false},
      {"exclude GOLD, SILVER", Category({"GOLD"}, true), {"SILVER", 0, false}, true},
      {"an empty entry makes the list active", Category({""}), {"GOLD", 0, false}, false},
      {"17 remote, minimum 18", Category({}, false, 18), {"", 17, false}, false},
      {"17 local, minimum 18", Category({}, false, 18), {"", 17, true}, true},
      {"18 remote, minimum 18", Category({}, false, 18), {"", 18, false}, true},
      {"local still needs the list", Category({"GOLD"}, false, 18), {"X", 17, true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CategoryVisible(c.category, c.visitor), c.visible) << c.name;
  }
}

TEST(BadNames, MatchesWholeLinesIgnoringCaseAndTrailingBlanks) {
  std::istringstream list("john doe   \r\nJANE ROE\nJOHN DOE\r\n  JOHN DOE\n" +
                          std::string(5000, 'X') + "\nJOHN\n");
  EXPECT_EQ(CountBadNameMatches(list, "John Doe  "), 2);
  std::istringstream none("SOMEONE ELSE\n");
  EXPECT_EQ(CountBadNameMatches(none, "JOHN DOE"), 0);
  std::istringstream empty("");
  EXPECT_EQ(CountBadNameMatches(empty, "JOHN DOE"), 0);
}

TEST(BadNames, FailedLogEntryPadsTheNameAndCutsTheText) {
  EXPECT_EQ(FailedLogEntry("John Doe", "12/22/26", "Name In BADNAMES.LST"),
            "[=========================================================================]\r\n"
            "John Doe                  Date: 12/22/26  Bad Number: Name In BADNAMES.LST\r\n");
  // The 25-digit text is cut to 22 characters, directly before the line end, and a name that fills
  // its column still has a blank before Date.
  const std::string entry =
      FailedLogEntry(std::string(30, 'N'), "01/02/03", "1234567890123456789012345");
  EXPECT_NE(entry.find(std::string(25, 'N') + " Date:"), std::string::npos);
  EXPECT_NE(entry.find("Bad Number: 1234567890123456789012\r\n"), std::string::npos);
}

}  // namespace
}  // namespace paxly
