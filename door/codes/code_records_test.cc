/*
 * Compares the notice, receipt and log texts with expected lines, CR LF included. TabsFacts
 * supplies a full set of facts, Crlf joins expected lines with the builders' line ending, and a
 * test changes just the facts it is about. The builders need no Store, so these tests run without
 * files, and the account change is not exercised here.
 */
#include "door/codes/code_records.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

// Every field is filled, so each optional line appears until a test empties the fact behind it.
// The dates are fixed text and the age is a plain number, so nothing depends on the day the test
// runs.
CodeRecordFacts TabsFacts() {
  CodeRecordFacts f;
  f.kind = 'T';
  f.amount = "25.00";
  f.currency = "$";
  f.code = "AB12CD";
  f.numbers_left = 9;
  f.level = "GOLD";
  f.date = "12/22/26";
  f.time = "10:15:00";
  f.node_id = "7";
  f.user_name = "JOHN DOE";
  f.first_name = "JOHN";
  f.bbs_name = "Harness BBS";
  f.sysop_name = "Sam Sysop";
  f.start_profile = "NEWUSER";
  f.expiry_lines = true;
  f.current_expiry = "12/31/26";
  f.new_expiry = "01/30/27";
  f.birth_date = "05/01/70";
  f.age = 56;
  return f;
}

// An empty string becomes a bare CR LF, which is how the expected lists show blank lines. The last
// line gets its ending too, so a text that stops without one fails.
std::string Crlf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The rule and the separator are spelled out here, so a change of their width or characters in the
// texts makes the comparison fail.
const std::string kRule(57, '=');
const std::string kSeparator =
    "[=========================================================================]";

TEST(CodeRecordsTest, TabsNoticeReceiptAndLogLineByLine) {
  const CodeRecordFacts f = TabsFacts();
  // The whole text is compared, which also catches a line that is added, repeated or moved.
  EXPECT_EQ(Crlf({"Tabs [TRUE MEDIA] 900 number redeemed", "Numbers type.........: $25.00", "",
                  "Numbers left.........: 9", "", "Node number..........: 7",
                  "Number redeemed......: AB12CD", "Callers Name.........: JOHN DOE",
                  "Date.................: 12/22/26  at: 10:15:00",
                  "Upgraded from........: NEWUSER", "Upgraded to..........: GOLD", "",
                  "Current Expire Date..: 12/31/26", "New user Expire Date.: 01/30/27",
                  "User's date of birth.: 05/01/70      Age: 56", "", kRule, ""}),
            CodeNoticeText(f));
  // The address line is taken from the header's constant, so rewording it keeps this test passing
  // while moving or dropping it does not.
  EXPECT_EQ(Crlf({"Thank you, JOHN", "", "Your CODE has been redeemed!", "",
                  "The information below is provided to you for your records.", "",
                  "A charge of $25.00 will appear on your telephone bill.", "",
                  "This charge was processed using 'TABS' (Telephone Access Billing System.)",
                  "", "TABS is a service of:", "", "True Media, Inc.", kBillingAddressLine, "",
                  "Processed on-> 12/22/26  at : 10:15:00", "ACCESS code--> AB12CD", "", "",
                  "Thanks, ", "Harness BBS", "SysOp : Sam Sysop", "", kRule, ""}),
            CodeReceiptText(f));
  // Unlike the notice, the log gives the numbers left before the type and has no blank line
  // between the upgrade and expiry lines.
  EXPECT_EQ(Crlf({kSeparator, "Numbers left.........: 9", "Numbers type.........: $25.00", "",
                  "Node number..........: 7", "Number Redeemed......: AB12CD",
                  "Callers Name.........: JOHN DOE",
                  "Date.................: 12/22/26  at: 10:15:00",
                  "Upgraded from........: NEWUSER", "Upgraded to..........: GOLD",
                  "Current Expire Date..: 12/31/26", "New user Expire Date.: 01/30/27",
                  "User's date of birth.: 05/01/70      Age: 56", kSeparator, ""}),
            CodeLogText(f));
}

// A private code names no amount and no billing service; without days or a known birth
// date the expiry and birth lines are left out.
TEST(CodeRecordsTest, PrivateCodesAndMissingFactsLeaveTheirLinesOut) {
  CodeRecordFacts f = TabsFacts();
  f.kind = 'R';
  f.amount = "";
  // The texts print the stored level as it is, so "NONE" appears even though such a level leaves
  // the profile alone.
  f.level = "NONE";
  f.expiry_lines = false;
  f.birth_date = "";
  // The two blank lines before the rule are the one after the upgrade block and the one ahead of
  // the rule; the expiry and birth lines would stand between them.
  EXPECT_EQ(Crlf({"PRIVATE number redeemed", "", "Numbers left.........: 9", "",
                  "Node number..........: 7", "Number redeemed......: AB12CD",
                  "Callers Name.........: JOHN DOE",
                  "Date.................: 12/22/26  at: 10:15:00",
                  "Upgraded from........: NEWUSER", "Upgraded to..........: NONE", "", "", kRule,
                  ""}),
            CodeNoticeText(f));
  const std::string receipt = CodeReceiptText(f);
  EXPECT_EQ(std::string::npos, receipt.find("charge"));
  EXPECT_EQ(std::string::npos, receipt.find("service of"));
  EXPECT_NE(std::string::npos, receipt.find("Your CODE has been redeemed!\r\n"));
  const std::string log = CodeLogText(f);
  // Searching for both lines with the CR LF between them shows that nothing stands between, not
  // just that each is present.
  EXPECT_NE(std::string::npos, log.find("Numbers left.........: 9\r\nPRIVATE number redeemed\r\n"));
  // The separator directly after the level shows that the expiry and birth lines are both gone.
  EXPECT_NE(std::string::npos, log.find("Upgraded to..........: NONE\r\n" + kSeparator));

  // The other facts stay as changed above; just the kind and amount differ, which brings the
  // billing block back.
  f.kind = '9';
  f.amount = "10.00";
  const std::string bbs900 = CodeReceiptText(f);
  // One unbroken string covers the charge line through the address line, so their order and blank
  // lines are checked together.
  EXPECT_NE(std::string::npos,
            bbs900.find("A charge of $10.00 will appear on your telephone bill.\r\n\r\n"
                        "This charge was processed using the 'BBS 900' Billing System.)\r\n\r\n"
                        "BBS 900 is a service of:\r\n\r\nMetropolis Systems\r\n" +
                        std::string(kBillingAddressLine) + "\r\n"));
  // Position 0 means the notice opens with this heading, and the type line follows at once.
  EXPECT_EQ(0u, CodeNoticeText(f).find("BBS 900 number redeemed\r\nNumbers type.........: $10.00\r\n"));
}

}  // namespace
}  // namespace paxly
