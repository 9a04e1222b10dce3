// Whole visits that buy, pay and record an order in the demo store: the paxly program as a
// BBS starts it, the caller on a socketpair, under faketime ten times faster than real time
// so the recording box's pauses pass quickly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {
namespace {

namespace fs = std::filesystem;

// One door process and its directory serve one test, and the files must be in place before
// StartToMenu launches the program. The helpers that type wait for the caller's prompt first. A
// failed ASSERT inside a helper leaves only that helper, so the first failure reported is the one
// to read.
class RecordVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(door_.Dir(), demo);
    door_.WriteFile("ORDERED.ANS", "Thank you for your order, it is on its way!\r\n");
    // Becomes the processor's record in DEMOPAY.TXT. The quotes belong to the template, so the
    // name alone comes out quoted: "John Caller",4111111111111111,1228,10.60.
    door_.WriteFile("CUSTOM.TXT", "\"@NAME@\",@NUMB@,@EXPIRE@,@TOTAL@\r\n");
    door_.WriteFile("LOG.DAT", "@DATE@ @CALLER@ @NUMB@ @TOTAL@\r\n");
  }

  DoorOptions Options() const {
    DoorOptions o;
    o.program = PAXLY_PATH;
    o.args = {"door.cfg"};
    o.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door_.Dir().string()}};
    // The fixed date is what LOG.001 prints as 12/22/26, and at ten times speed the recording
    // box's five seconds of pauses take half a second.
    o.faketime = "@2026-12-22 10:00:00 x10";
    return o;
  }

  // Waits twice, because the prompt's text can arrive while the menu is still being drawn. Only
  // when the cursor rests in column 64 of the prompt's own row does the door count as ready for a
  // key.
  testing::AssertionResult WaitMenu() {
    if (auto shown = door_.WaitForCallerText("Pick One JOHN"); !shown) return shown;
    return door_.WaitUntil(
        [&] {
          const std::optional<Position> at = door_.Caller().Find("Pick One JOHN");
          return at && door_.Caller().Cursor() == Position{at->row, 64};
        },
        "the cursor at the main menu's key column");
  }

  void Line(int row, const char* label, const std::string& keys) {
    ASSERT_TRUE(door_.WaitForCallerTextAt(row, 5, label)) << label;
    door_.TypeCaller(keys);
  }

  void StartToMenu() {
    ASSERT_TRUE(door_.Start(Options()));
    ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(door_.WaitForCallerText("Welcome to the Paxly demo store!"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(WaitMenu());
  }

  // Tags the silver membership and pays for it with a Visa card.
  void BuyWithCard() {
    // The main menu must already be up. The same key means different things on the way: the first
    // "b" picks brief descriptions, the second buys an item.
    door_.TypeCaller("a");
    ASSERT_TRUE(door_.WaitForCallerText("rief descriptions"));
    door_.TypeCaller("b");
    ASSERT_TRUE(door_.WaitForCallerText("Brief shows fifteen items a page"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
    door_.TypeCaller("b");
    ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy"));
    door_.TypeCaller("1\r");
    ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
    door_.TypeCaller("q");
    ASSERT_TRUE(WaitMenu());
    door_.TypeCaller("$");
    ASSERT_TRUE(door_.WaitForCallerText("Order NOW"));
    door_.TypeCaller("$");
    ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
    door_.TypeCaller("1");
    // Typed in lower case here and recorded as "John Caller", while the custom log shows the BBS
    // caller's own name, JOHN CALLER.
    Line(2, "Card Holders Name", "john caller\r");
    Line(3, "Street", "1 main street\r");
    Line(4, "City", "columbus\r");
    Line(5, "Country", "\r");
    Line(6, "State", "oh\r");
    Line(7, "Zip Code", "43215\r");
    // Ten digits without a return: the form moves on to the card number by itself.
    Line(8, "Telephone", "6145550100");
    // The dashes are typed but not kept: DEMOPAY.TXT gets the sixteen digits alone.
    Line(9, "Credit Card #", "4111-1111-1111-1111\r");
    Line(10, "Expiration Date", "1228\r");
    ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
    door_.TypeCaller("y");
    ASSERT_TRUE(door_.WaitForCallerText("Card orders of the demo store"));
    door_.TypeCaller(" ");
  }

  // A file that cannot be read counts as empty, so a check that looks for text in it fails.
  std::string File(const std::string& name) const { return door_.ReadFile(name).value_or(""); }

  DoorProcess door_;
};

TEST_F(RecordVisit, ACardOrderIsRecordedAndTheCallerLeavesThroughTheOrderedScreen) {
  StartToMenu();
  BuyWithCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<< Recording your order, one moment please >>"));
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  // The menu comes back only after the last file is written, so the files can be read from here
  // on.
  ASSERT_TRUE(WaitMenu());

  const std::string receipt = File("WC/receipt.1");
  EXPECT_NE(receipt.find("Thanks, JOHN\r\n"), std::string::npos);
  EXPECT_NE(receipt.find("Card Number.: **** **** **** 1111    Visa    Expire Date: 1228\r\n"),
            std::string::npos);
  EXPECT_NE(receipt.find("Silver membership, 30 days"), std::string::npos);
  EXPECT_NE(File("WC/lastchg.1").find("Current Expire Date..: "), std::string::npos);
  EXPECT_NE(File("PAXLY.LOG").find("Paxly V. 4.05 LOG FILE"), std::string::npos);
  EXPECT_EQ(File("LOG.001"), "12/22/26 JOHN CALLER ************1111    10.60\r\n");
  // Tax is 6% for a payer in the sysop's state: 10.00 + 0.60.
  EXPECT_EQ(File("DEMOPAY.TXT"), "\"John Caller\",4111111111111111,1228,10.60\r\n");
  EXPECT_TRUE(door_.FileExists("batch1.bat"));
  for (const char* name : {"WC/receipt.1", "WC/lastchg.1", "PAXLY.LOG", "LOG.001",
                           "GUESTLOG.001", "batch1.bat"}) {
    EXPECT_EQ(File(name).find("4111111111111111"), std::string::npos) << name;
  }
  // The basket is empty again, so leaving asks nothing.
  door_.TypeCaller("q");
  ASSERT_TRUE(door_.WaitForCallerText("Thank you for your order, it is on its way!"));
  door_.TypeCaller(" ");
  EXPECT_TRUE(door_.ExitsWith(0));
}

TEST_F(RecordVisit, LoggingOffAfterAnOrderShowsTheOrderedScreenThenTheGoodbye) {
  door_.WriteFile("GOODBYE.ANS", "Call again soon!\r\n");
  StartToMenu();
  BuyWithCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());
  door_.TypeCaller("l");
  ASSERT_TRUE(door_.WaitForCallerText("Thank you for your order, it is on its way!"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("Call again soon!"));
  EXPECT_TRUE(door_.ExitsWith(0));
  const std::string log = File("GUESTLOG.001");
  ASSERT_NE(log.find("Logged OFF on: "), std::string::npos);
  // Both entries must exist: a missing one gives npos, the largest value, which cannot be less
  // than the other's position.
  EXPECT_LT(log.find("* Updated PAXLY.LOG"), log.find("Logged OFF on: "));
}

TEST_F(RecordVisit, WithoutAnOrderTheOrderedScreenIsNotShown) {
  StartToMenu();
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0));
  // Searches the raw bytes sent, not the screen, so the text would be found even if it had been
  // cleared away since.
  EXPECT_EQ(door_.CallerBytes().find("it is on its way"), std::string::npos);
  EXPECT_FALSE(door_.FileExists("PAXLY.LOG"));
}

}  // namespace
}  // namespace paxly::e2e
