#include "door/record/macros.h"

#include <gtest/gtest.h>

#include "door/record/order_fixture.h"
#include "door/record/record_order.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;

TEST(ExpandMacros, PassesReplaceFirstOccurrencesInTableOrder) {
  const MacroTable m = {{"@A@", "x"}, {"@BB@", "yy"}, {"@E@", ""}};
  struct Case {
    const char* line;
    const char* expanded;
  };
  const Case cases[] = {
      {"@A@-@BB@", "x-yy"},
      {"@A@@A@@A@", "xxx"},          // one more pass for each repeat
      {"no macros", "no macros"},
      {"a stray @ stays", "a stray @ stays"},
      {"@C@ unknown", "@C@ unknown"},
      {"@BB@A@", "@BBx"},            // the table's order decides a shared "@"
      {"@A@BB@", "xBB@"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMacros(c.line, m, 101), c.expanded) << c.line;
  // Three occurrences with a limit of two: the first two become "x" and the third stays as typed.
  EXPECT_EQ(ExpandMacros("@A@@A@@A@", m, 2), "xx@A@");  // the pass limit holds
  // An empty value lets the template text around it meet, as in plain text.
  EXPECT_EQ(ExpandMacros("@@E@A@", {{"@E@", ""}, {"@A@", "x"}}, 101), "x");
}

TEST(ExpandMacros, AValueIsNeverSearchedAgain) {
  const MacroTable m = {{"@CALLER@", "@NUMB@"}, {"@NAME@", "@"}, {"@NUMB@", "4111111111111111"}};
  EXPECT_EQ(ExpandMacros("@CALLER@ paid", m, 101), "@NUMB@ paid");
  // The first "@" of the result is the value of @NAME@ and "NUMB@" is template text. Together they
  // spell a macro that is still to come in the table, yet it is not replaced, because a match may
  // not take in characters of a value.
  EXPECT_EQ(ExpandMacros("@NAME@NUMB@", m, 101), "@NUMB@");
}

class OrderMacrosTest : public testing::OrderFixture {
 protected:
  // Both helpers build the table anew on each call, so a change to store_ or payment_ shows in the
  // next expansion.
  std::string Log(const std::string& line) {
    return ExpandMacros(line, OrderMacros(store_, payment_, MacroTarget::kCustomLog), 101);
  }
  std::string Drop(const std::string& line) {
    return ExpandMacros(line, OrderMacros(store_, payment_, MacroTarget::kDropFile), 201);
  }
};

TEST_F(OrderMacrosTest, MoneyAndQuantitiesForTheLogAndTheDropFile) {
  CardOrder();
  // Gold 25.00 taxed 6% (the payer is in PA), two shirts at 9.95 with 3.00 each extra.
  EXPECT_EQ(Log("@SUBTTL@|@TAX@|@SHT@|@TOTAL@"), "   44.90|    1.50|    6.00|   52.40");
  // The drop file takes money without padding, while the log keeps it in a fixed width; a quantity
  // stays three wide in both.
  EXPECT_EQ(Drop("@SUBTTL@|@TAX@|@SHT@|@TOTAL@"), "44.90|1.50|6.00|52.40");
  EXPECT_EQ(Log("@QUAN02@|@EACH02@|@EASUB02@|@SHEA02@|@SHSUB02@"),
            "  2|  9.95| 19.90|  3.00|  6.00");
  EXPECT_EQ(Drop("@QUAN02@|@EACH02@|@EASUB02@"), "  2|9.95|19.90");
  EXPECT_EQ(Log("[@ITEM02@][@ITEM15@]"),
            "[T-shirt                       ][                              ]");
  // A basket line that was not filled gives zeros for its numbers and blanks for its description,
  // so the columns of a log still line up.
  EXPECT_EQ(Log("@QUAN15@|@EACH15@"), "  0|  0.00");
  EXPECT_EQ(Log("@NAME@ and @NAME@ on @DATE@ (@TYPE@@BP@) @EXTRA01@/@EXTRA10@"),
            "John Q Doe and John Q Doe on 12/22/26 (P) XL/");
}

TEST_F(OrderMacrosTest, TaxOnlyForAPayerOfTheSysopsState) {
  CardOrder();
  for (const auto& [state, tax] : std::vector<std::pair<std::string, std::string>>{
           {"PA", "1.50"}, {"OH", "0.00"}, {"", "0.00"}}) {
    // The fixture's board is in PA, so 6% of the taxable 25.00 is due for the first case alone; an
    // empty state counts as a different one.
    payment_.PayerState = state;
    EXPECT_EQ(Drop("@TAX@"), tax) << "payer in '" << state << "'";
  }
}

// Both templates are the sysop's, and he charges orders from them.
TEST_F(OrderMacrosTest, SecretsInFullForTheDropFileAndTheLog) {
  CheckOrder();
  EXPECT_EQ(Drop("@CSNUM@,@SSN@,@ROUTE@,@BP@,@TYPE@"), "123456789012,123456789,044000037,P,C");
  EXPECT_EQ(Log("@CSNUM@,@SSN@,@ROUTE@"), "123456789012,123456789,044000037");
  CardOrder();
  EXPECT_EQ(Drop("@NAME@,@NUMB@,@EXPIRE@,@TOTAL@"), "John Q Doe,4111111111111111,0528,52.40");
  EXPECT_EQ(Log("@NUMB@"), "4111111111111111");
}

TEST_F(OrderMacrosTest, CustomDropFileLineFromTheTemplatesFirstLine) {
  CardOrder();
  payment_.Processor = PaymentProcessor::kCustom;
  records_.card.CustomDropFileName = "ORDERS.CSV";
  basket_.Lines[1] = BasketLine{};
  basket_.Lines[0].UnitCost = 12.50;
  basket_.Lines[0].Taxable = false;
  basket_.LineCount = 1;
  payment_.CardholderName = "John \"Q\" Doe";
  payment_.PayerStreet = "12 Main St, Apt 4\\";  // a backslash before the closing quote
  WriteFile(DoorFile("CUSTOM.TXT"),
            "\"@NAME@\",@NUMB@,@EXPIRE@,@TOTAL@,\"@STREET@\"\r\nsecond line unused\r\n");
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(DoorText("ORDERS.CSV"),
            "\"John 'Q' Doe\",4111111111111111,0528,12.50,\"12 Main St, Apt 4/\"\r\n");
  EXPECT_EQ(std::filesystem::status(DoorFile("ORDERS.CSV")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(DoorText("GUESTLOG.007").find("* Updated ORDERS.CSV"), std::string::npos);

  // An empty first line writes nothing.
  WriteFile(DoorFile("CUSTOM.TXT"), "\r\n@NAME@\r\n");
  CardOrder();
  payment_.Processor = PaymentProcessor::kCustom;
  basket_.Lines[0].Description = "Gold";
  basket_.LineCount = 1;
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(DoorText("ORDERS.CSV"),
            "\"John 'Q' Doe\",4111111111111111,0528,12.50,\"12 Main St, Apt 4/\"\r\n");
}

TEST_F(OrderMacrosTest, CustomLogFromEveryTemplateLineWithACallerNamedLikeAMacro) {
  CardOrder();
  caller_.UserName = "@NUMB@ @SSN@";
  WriteFile(DoorFile("LOG.DAT"), "Caller @CALLER@   \nTotal @TOTAL@\n\nEnd @");
  RecordOrder(store_, payment_, {});
  // Blanks at the end of a template line are dropped, a bare LF becomes CR LF, an empty line is
  // kept, and the last line gets an ending it lacked. The caller's name stays as typed although it
  // spells two macros.
  EXPECT_EQ(DoorText("LOG.007"), "Caller @NUMB@ @SSN@\r\nTotal    52.40\r\n\r\nEnd @\r\n");
  EXPECT_NE(DoorText("GUESTLOG.007").find("* Updated Custom Log File"), std::string::npos);
  EXPECT_EQ(CustomLogName("12"), "LOG.012");
  // The node number is filled with zeros up to three digits and never cut when longer.
  EXPECT_EQ(CustomLogName("1234"), "LOG.1234");
}

}  // namespace
}  // namespace paxly
