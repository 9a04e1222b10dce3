// The small pure rules of the visit, the browsing screens and the downloads.

#include <gtest/gtest.h>

#include "door/store/browse.h"
#include "door/store/download.h"
#include "door/store/run_door.h"

namespace paxly {
namespace {

TEST(LocalVisitParameter, AnySecondParameterHoldingSlashLInEitherCase) {
  struct Case {
    std::vector<std::string> params;
    bool local;
  };
  const Case cases[] = {
      {{"door.cfg", "/L"}, true},      {{"door.cfg", "/l"}, true},
      {{"door.cfg", "x/ly"}, true},    {{"door.cfg", "5"}, false},
      {{"door.cfg"}, false},           {{"/L"}, false},  // the first parameter is the file
      {{"door.cfg", "L/"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalVisitParameter(c.params), c.local) << c.params.back();
  }
}

TEST(AttachedFileName, DropsDriveAndDirectoriesAndUpperCases) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {"C:\\FILES\\DEMO.ZIP", "DEMO.ZIP"}, {"d:demo.zip", "DEMO.ZIP"},
      {"files\\sub\\a.txt  ", "A.TXT"},    {"plain.arc", "PLAIN.ARC"},
      {"", ""},                            {"    ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachedFileName(c.stored), c.shown) << c.stored;
  // A damaged length byte takes in the zero fill behind the name, or other control bytes.
  EXPECT_EQ(AttachedFileName(std::string("C:\\DEMO.ZIP\0\0\0", 14)), "DEMO.ZIP");
  EXPECT_EQ(AttachedFileName("A\x1B[2JB.ZIP"), "A [2JB.ZIP");
}

// Texts of the configuration files that the screens show lose their control characters at
// loading, as item texts do; what only steers the door (the Wildcat home) stays as written.
TEST(MakeShowable, BlanksTheShownConfigurationTexts) {
  StoreRecords records;
  records.categories.CategoryName[0] = "Games\x1b[2J";
  records.categories.CategoryName[9] = "\x1b]0;title\x07";
  records.system.StateCode = "F\x08L";
  records.system.SysopName = "Sam\x07";
  records.system.BbsName = "\x1b[5mBBS";
  records.system.ExtraQuestion[0] = "Size?\x0c";
  records.system.QuestionHelp[0] = "\x1b[1mS, M or L";
  records.system.WildcatHome = "C:\\WC\\";
  records.preferences.CurrencySign = "\x1b$";
  MakeShowable(records);
  EXPECT_EQ(records.categories.CategoryName[0], "Games [2J");
  EXPECT_EQ(records.categories.CategoryName[9], " ]0;title ");
  EXPECT_EQ(records.system.StateCode, "F L");
  EXPECT_EQ(records.system.SysopName, "Sam ");
  EXPECT_EQ(records.system.BbsName, " [5mBBS");
  EXPECT_EQ(records.system.ExtraQuestion[0], "Size? ");
  EXPECT_EQ(records.system.QuestionHelp[0], " [1mS, M or L");
  EXPECT_EQ(records.system.WildcatHome, "C:\\WC\\");
  EXPECT_EQ(records.preferences.CurrencySign, " $");
}

TEST(UnitTax, OnlyTaxableItemsAtTheVisitsRate) {
  ItemRecord item = ItemRecord::New(0);
  item.ItemCost = 10.00;
  EXPECT_EQ(UnitTax(item, 0.06), 0.0);
  item.Taxable = true;
  EXPECT_NEAR(UnitTax(item, 0.06), 0.60, 1e-12);
}

TEST(DriverArguments, PortBufferCommandWordsAndTheFileAsOneArgument) {
  const auto find = [](char key) {
    for (const Protocol& p : Protocols()) {
      if (p.key == key) return p;
    }
    return Protocols().back();
  };
  EXPECT_EQ(DriverArguments(2, find('Z'), "C:\\WILDCAT\\receipt.1"),
            (std::vector<std::string>{"port", "2", "pB4096", "sz", "-m", "C:\\WILDCAT\\receipt.1"}));
  EXPECT_EQ(DriverArguments(1, find('F'), "/srv/my file.zip"),
            (std::vector<std::string>{"port", "1", "pB4096", "sx", "-k", "-g", "/srv/my file.zip"}));
  EXPECT_EQ(DriverArguments(1, find('G'), "f"),
            (std::vector<std::string>{"port", "1", "pB4096", "sb", "-k", "f"}));
  std::string keys;
  for (const Protocol& p : Protocols()) keys += p.key;
  EXPECT_EQ(keys, "ZXCOFYGQ");
}

}  // namespace
}  // namespace paxly
