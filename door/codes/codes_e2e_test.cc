// Prepaid codes redeemed in whole visits of the door: the paxly program started as a BBS
// starts it on node 1, the caller on a socketpair and the sysop at a terminal, both read
// back through a terminal emulator. The door directory starts as the demo store with its
// codes (a generic board); most tests make it a Wildcat 4.xx board.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <optional>

#include "common/codes_setup.h"
#include "common/shared_file.h"
#include "common/system_config.h"
#include "door/screen/date_time.h"
#include "door/screen/text_lines.h"
#include "door/screen/user_record.h"
#include "tools/demo_store_visit.h"

namespace paxly::e2e {
namespace {

namespace fs = std::filesystem;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class CodeVisit : public DemoStoreVisit {
 protected:
  DemoStoreOptions Demo() const override {
    DemoStoreOptions demo = DemoStoreVisit::Demo();
    demo.prepaid_codes = true;
    return demo;
  }

  // The board made Wildcat 4.xx for a BRONZE caller expiring on 12/31/26, his account
  // balance 10 below the cap; TABS25 codes give a profile, days, minutes and credits.
  void MakeWildcat4() {
    UserRecord record;
    record.SetProfile("BRONZE");
    record.SetExpiryDay(DayNumber(31, 12, 2026));
    record.SetAccountBalance(kMax - 10);
    record.SetNetmailBalance(3);
    record.SetBillingCredits(4);
    DemoStoreVisit::MakeWildcat4(record);

    CodesSetup codes = LoadCodes(door_.Dir());
    const std::size_t i = ListIndex(CodeList::kTabs25);
    codes.CodeLevel[i] = "GOLD";
    codes.CodeDays[i] = 30;
    codes.CodeMinutes[i] = 120;
    codes.Credits[i] = CodeCredits{20, 100, 5};
    SaveCodes(door_.Dir(), codes);
  }

  // Main menu -> the kind's key -> its help file -> the code box, ready for the entry.
  void OpenBox(char key, const std::string& help) {
    door_.TypeCaller(std::string(1, key));
    ASSERT_TRUE(door_.WaitForCallerText(help));
    door_.TypeCaller(" ");
    WaitForEntry();
  }
  void OpenTabsBox() { OpenBox('t', "Demo codes: T10DEMO1-3"); }

  void WaitForEntry() {
    ASSERT_TRUE(door_.WaitUntil(
        [&] {
          return door_.Caller().HasTextAt(14, 29, "Code ---==>") &&
                 door_.Caller().Cursor() == Position{14, 41};
        },
        "the cursor in the code field"));
  }

};

// On the demo store as it is written (a generic board): a code of each kind is accepted and
// used up, and nothing else happens.
TEST_F(CodeVisit, TheDemoStoreTakesACodeOfEachKind) {
  StartToMenu();
  struct Kind {
    char key;
    const char* help;
    const char* code;
    const char* list;
    const char* rest;
  };
  for (const Kind& k : {Kind{'t', "Demo codes: T10DEMO1-3", "T10DEMO1", "TABS10.LST",
                             "T10DEMO2\r\nT10DEMO3\r\n\r\n"},
                        Kind{'9', "Demo codes: B10DEMO1-3", "b25demo3", "BBS25.LST",
                             "B25DEMO1\r\nB25DEMO2\r\n\r\n"},
                        Kind{'r', "Demo codes: P1DEMO1-3", "P2DEMO2", "PRIVATE2.LST",
                             "P2DEMO1\r\nP2DEMO3\r\n\r\n"}}) {
    OpenBox(k.key, k.help);
    door_.TypeCaller(std::string(k.code) + "\r");
    ASSERT_TRUE(door_.WaitForCallerTextAt(16, 33, "NUMBER ACCEPTED")) << k.code;
    ASSERT_TRUE(WaitMenu());
    EXPECT_EQ(k.rest, File(k.list));
  }
  EXPECT_FALSE(door_.FileExists("TABS.LOG"));
  EXPECT_FALSE(door_.FileExists("WC/receipt.1"));
}

TEST_F(CodeVisit, ATabsCodeChangesTheWildcat4AccountAndIsGoneFromItsList) {
  MakeWildcat4();
  StartToMenu();
  OpenTabsBox();
  EXPECT_TRUE(door_.WaitForCallerTextAt(3, 23, "Please enter the  [TABS]  Code that"));
  door_.TypeCaller("t25demo2\r");
  ASSERT_TRUE(door_.WaitForCallerText("NUMBER ACCEPTED"));
  ASSERT_TRUE(WaitMenu());

  EXPECT_EQ("T25DEMO1\r\nT25DEMO3\r\n\r\n", File("TABS25.LST"));
  EXPECT_EQ("T10DEMO1\r\nT10DEMO2\r\nT10DEMO3\r\n\r\n", File("TABS10.LST"));
  const UserRecord record = NodeUserRecord();
  EXPECT_EQ("GOLD", record.Profile());
  EXPECT_EQ(DayNumber(30, 1, 2027), record.ExpiryDay());
  EXPECT_EQ(kMax, record.AccountBalance());
  EXPECT_EQ(23, record.NetmailBalance());
  EXPECT_EQ(9, record.BillingCredits());
  EXPECT_EQ("next record", File("WC/WCWORK/NODE1/USERREC.BIN").substr(kUserRecordSize));
  const std::vector<std::string> sysinfo = TextFileLines(File("WC/WCWORK/NODE1/SYSINFO.DAT"));
  ASSERT_EQ(19u, sysinfo.size());
  EXPECT_EQ("120", sysinfo[5]);
  EXPECT_EQ("sysinfo 7", sysinfo[6]);

  const std::string log = File("TABS.LOG");
  EXPECT_NE(std::string::npos, log.find("Numbers left.........: 2\r\n"
                                        "Numbers type.........: $25.00\r\n"));
  EXPECT_NE(std::string::npos, log.find("Number Redeemed......: T25DEMO2\r\n"));
  EXPECT_NE(std::string::npos, log.find("Upgraded to..........: GOLD\r\n"));
  EXPECT_NE(std::string::npos, File("WC/receipt.1").find("ACCESS code--> T25DEMO2\r\n"));
  EXPECT_NE(std::string::npos, File("WC/lastchg.1").find("New user Expire Date.: 01/30/27"));
  EXPECT_NE(std::string::npos, File("batch1.bat").find("DEL RECEIPT.1"));
  const fs::perms mode = fs::status(door_.PathOf("TABS.LOG")).permissions() & fs::perms::all;
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, mode);

  // The caller leaves; the visit ends as one that recorded something.
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, std::chrono::milliseconds(20000)));
}

// A hang-up or SIGTERM the moment the code is accepted: the code is out of its list, so
// what it buys is already written.
TEST_F(CodeVisit, ASignalAtNumberAcceptedFindsTheCodeRecorded) {
  MakeWildcat4();
  StartToMenu();
  OpenTabsBox();
  door_.TypeCaller("t25demo2\r");
  ASSERT_TRUE(door_.WaitForCallerText("NUMBER ACCEPTED"));
  door_.SendSignal(SIGHUP);
  EXPECT_TRUE(door_.ExitsWith(0));
  EXPECT_EQ("T25DEMO1\r\nT25DEMO3\r\n\r\n", File("TABS25.LST"));
  EXPECT_NE(std::string::npos, File("TABS.LOG").find("Number Redeemed......: T25DEMO2\r\n"));
  EXPECT_NE(std::string::npos, File("WC/receipt.1").find("ACCESS code--> T25DEMO2\r\n"));
  EXPECT_EQ("GOLD", NodeUserRecord().Profile());
}

TEST_F(CodeVisit, ThreeRefusalsThenQuit) {
  MakeWildcat4();
  StartToMenu();
  OpenTabsBox();
  for (const char* wrong : {"nope1", "P1DEMO1", "T10DEMO9"}) {
    door_.TypeCaller(std::string(wrong) + "\r");
    ASSERT_TRUE(door_.WaitForCallerTextAt(16, 33, "INVALID NUMBER")) << wrong;
    if (std::string(wrong) != "T10DEMO9") WaitForEntry();
  }
  ASSERT_TRUE(WaitMenu());
  const std::string failed = File("failed.log");
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:NOPE1     \r\n"));
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:P1DEMO1   \r\n"));
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:T10DEMO9  \r\n"));
  EXPECT_EQ("P1DEMO1\r\nP1DEMO2\r\nP1DEMO3\r\n\r\n", File("PRIVATE1.LST"));  // another kind

  OpenTabsBox();
  door_.TypeCaller("quit\r");
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(std::string::npos, File("GUESTLOG.001").find("* Aborted CODE Order\r\n"));
  EXPECT_FALSE(door_.FileExists("TABS.LOG"));
  EXPECT_FALSE(door_.FileExists("WC/receipt.1"));
  EXPECT_EQ(DayNumber(31, 12, 2026), NodeUserRecord().ExpiryDay());
}

// A code that removes the expiry date, then an order of the gold membership (a year's days)
// in the same call: the account stays without expiry and the order's notice says so.
TEST_F(CodeVisit, AnExpiryRemovedByACodeStaysRemovedThroughALaterOrder) {
  MakeWildcat4();
  CodesSetup codes = LoadCodes(door_.Dir());
  codes.CodeRemoveExpiry[ListIndex(CodeList::kTabs10)] = true;
  SaveCodes(door_.Dir(), codes);
  StartToMenu();
  OpenTabsBox();
  door_.TypeCaller("T10DEMO1\r");
  ASSERT_TRUE(door_.WaitForCallerText("NUMBER ACCEPTED"));
  ASSERT_TRUE(WaitMenu());
  ASSERT_EQ(kNoDate, NodeUserRecord().ExpiryDay());

  TagGoldMembership();
  PayByCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());
  EXPECT_EQ(kNoDate, NodeUserRecord().ExpiryDay());
  EXPECT_EQ("GOLD", NodeUserRecord().Profile());
  EXPECT_NE(std::string::npos, File("PAXLY.LOG").find("Expire Date REMOVED By Paxly"));
}

}  // namespace
}  // namespace paxly::e2e
