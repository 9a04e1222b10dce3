// Whole visits that buy, pay and record an order in the demo store: the paxly program as a
// BBS starts it, the caller on a socketpair, under faketime ten times faster than real time
// so the recording box's pauses pass quickly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "common/card_setup.h"
#include "common/item_files.h"
#include "common/preferences.h"
#include "common/shared_file.h"
#include "door/screen/date_time.h"
#include "door/screen/text_lines.h"
#include "tools/demo_store_visit.h"

namespace paxly::e2e {
namespace {

namespace fs = std::filesystem;

class RecordVisit : public DemoStoreVisit {
 protected:
  void SetUp() override {
    DemoStoreVisit::SetUp();
    door_.WriteFile("ORDERED.ANS", "Thank you for your order, it is on its way!\r\n");
    door_.WriteFile("CUSTOM.TXT", "\"@NAME@\",@NUMB@,@EXPIRE@,@TOTAL@\r\n");
    door_.WriteFile("LOG.DAT", "@DATE@ @CALLER@ @NUMB@ @TOTAL@\r\n");
  }

  // Tags the silver membership and pays for it with a Visa card; `seller` stands in the
  // card notice of the Visa's processor.
  void BuyWithCard(const std::string& seller = "Card orders of the demo store") {
    TagSilverMembership();
    PayByCard(seller);
  }

  // Tags the silver membership and pays for it with a US personal check of John and Jane
  // Caller, identified by a social security number; `seller` is the notice's processor and
  // `completion` the words of its completion notice.
  void BuyWithCheck(const std::string& seller, const std::string& completion) {
    TagSilverMembership();
    PayForTheBasket();
    ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
    door_.TypeCaller("2");
    ASSERT_TRUE(door_.WaitForCallerText("using your CHECKING account."));
    ASSERT_TRUE(door_.WaitForCallerText(seller));
    door_.TypeCaller(" ");
    CheckKinds('u', 'p');
    JointCheckHolders();
    Line(12, "Routing Number", "011000015\r");
    Line(13, "Account Number", "98765432\r");
    ASSERT_TRUE(door_.WaitForCallerText("Will you be using SSN or Drivers License [S/D] -->"));
    door_.TypeCaller("s");
    Line(14, "Social Security #", "123456789\r");
    Confirm('y');
    ASSERT_TRUE(door_.WaitForCallerText(completion));
    ASSERT_TRUE(door_.WaitForCallerText(seller));
    door_.TypeCaller(" ");
  }

  void ExpectOwnerOnly(const std::string& name) {
    const fs::perms mode = fs::status(door_.PathOf(name)).permissions() & fs::perms::all;
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, mode) << name;
  }
};

// The transaction number the files of a recorded order give after "Trans # ": today's day
// number and six digits of the time.
::testing::AssertionResult IsTransactionOf(const std::string& number, std::uint16_t day) {
  const std::string prefix = std::to_string(day);
  if (number.size() != prefix.size() + 6 || number.rfind(prefix, 0) != 0 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return ::testing::AssertionFailure() << number << " is not day " << prefix << " + hhmmss";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(RecordVisit, ACardOrderIsRecordedAndTheCallerLeavesThroughTheOrderedScreen) {
  StartToMenu();
  BuyWithCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<< Recording your order, one moment please >>"));
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  const std::string receipt = File("WC/receipt.1");
  EXPECT_NE(receipt.find("Thanks, JOHN\r\n"), std::string::npos);
  EXPECT_NE(receipt.find("Card Number.: **** **** **** 1111    Visa    Expire Date: 1228\r\n"),
            std::string::npos);
  EXPECT_NE(receipt.find("Silver membership, 30 days"), std::string::npos);
  EXPECT_NE(File("WC/lastchg.1").find("Current Expire Date..: "), std::string::npos);
  EXPECT_NE(File("PAXLY.LOG").find("Paxly V. 4.05 LOG FILE"), std::string::npos);
  // The sysop's own log has the number whole, so that he can charge the order from it.
  EXPECT_EQ(File("LOG.001"), "12/22/26 JOHN CALLER 4111111111111111    10.60\r\n");
  // Tax is 6% for a payer in the sysop's state: 10.00 + 0.60.
  EXPECT_EQ(File("DEMOPAY.TXT"), "\"John Caller\",4111111111111111,1228,10.60\r\n");
  EXPECT_TRUE(door_.FileExists("batch1.bat"));
  for (const char* name : {"WC/receipt.1", "WC/lastchg.1", "GUESTLOG.001", "batch1.bat"}) {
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

// A card whose processor is Dragon: the order's record in SYSOP.CHG, the only file of it
// that holds the card number whole.
TEST_F(RecordVisit, ACardOrderThroughDragonIsOneLineOfSysopChg) {
  CardSetup card = LoadCardSetup(door_.Dir());
  card.VisaProcessor = PaymentProcessor::kDragon;
  card.DragonBbsCode = "DM01";
  SaveCardSetup(door_.Dir(), card);
  StartToMenu();
  BuyWithCard("Dragon Business Services");
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  const std::string chg = File("SYSOP.CHG");
  const std::string head =
      "\"DM01\",\"P\",\"1060\",\"4111111111111111\",\"(614) 555-0100\",\"1228\","
      "\"John Caller\",\"1 Main Street\",\"Columbus\",\"OH\",\"43215-0000\",\"USA\","
      "\"12/22/26\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      "\"Silver membership, 30 days Trans # ";
  ASSERT_EQ(chg.rfind(head, 0), 0u) << chg;
  ASSERT_GE(chg.size(), head.size() + 3);
  EXPECT_EQ(chg.substr(chg.size() - 3), "\"\r\n");
  EXPECT_TRUE(IsTransactionOf(chg.substr(head.size(), chg.size() - head.size() - 3),
                              DayNumber(22, 12, 2026)));
  ExpectOwnerOnly("SYSOP.CHG");
  EXPECT_TRUE(Logged("Updated SYSOP.CHG"));
  EXPECT_FALSE(door_.FileExists("DEMOPAY.TXT"));  // the custom processor's file: not this order
  EXPECT_NE(File("WC/receipt.1").find("Dragon Business Services"), std::string::npos);
  for (const char* name : {"WC/receipt.1", "WC/lastchg.1", "GUESTLOG.001"}) {
    EXPECT_EQ(File(name).find("4111111111111111"), std::string::npos) << name;
  }
}

// A check whose processor is ATS on the first ATS order of a day: a new sequence in ATS.SEQ,
// the day's file named from the date, the sequence and the ATS code, and the order's record
// in it, the only file of the order that holds the account and social security numbers whole.
TEST_F(RecordVisit, ACheckOrderThroughAtsStartsTheDaysFileAndItsSequence) {
  CardSetup card = LoadCardSetup(door_.Dir());
  card.CheckProcessor = PaymentProcessor::kAts;
  card.AtsCode = "AB123";
  card.AtsInitials = "JC";
  card.AtsMerchant = {"Demo Merchant", "1 Bank Street", "Columbus, OH 43215", "Voice 0"};
  SaveCardSetup(door_.Dir(), card);
  const std::uint16_t today = DayNumber(22, 12, 2026);
  // The last ATS order was the day before, in that day's fourth file.
  door_.WriteFile("ATS.SEQ", std::to_string(today - 1) + "\r\n4\r\n");
  StartToMenu();
  BuyWithCheck("Demo Merchant", "This transaction processed by:");
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  EXPECT_EQ(File("ATS.SEQ"), std::to_string(today) + "\r\n1\r\n");
  // December is "C", the 22nd "M", the day's first sequence "0".
  const std::string ats = File("CM0AB123.ATS");
  EXPECT_EQ(ats,
            "\"AB123\",\"\",,1,26/12/22,\"C\",\"\",\"John\",\"Caller\",\"Jane\",\"Caller\","
            "\"1 Main Street\",\"Columbus\",\"OH\",\"43215\",\"6145550100\",\"John Caller\",,"
            "\"1001\",10.60,\"011000015\",\"98765432\",\"Silver membership, 30 days\",\"\","
            "\"123456789\",F,F,,\"JC\",\"\",\"\"\r\n");
  ExpectOwnerOnly("CM0AB123.ATS");
  EXPECT_FALSE(door_.FileExists("SYSOP.CHG"));
  EXPECT_FALSE(door_.FileExists("DEMOPAY.TXT"));
  const std::string receipt = File("WC/receipt.1");
  EXPECT_NE(receipt.find("Account Numb: ****5432\r\n"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("SSN.........: *****6789\r\n"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("Demo Merchant"), std::string::npos);
  for (const char* name : {"WC/receipt.1", "WC/lastchg.1", "GUESTLOG.001"}) {
    EXPECT_EQ(File(name).find("98765432"), std::string::npos) << name;
    EXPECT_EQ(File(name).find("123456789"), std::string::npos) << name;
  }
}

// The line dropped at the shipping screen, after the payment was confirmed: the order is
// recorded all the same (the caller keeps what was paid for, the sysop can charge it).
TEST_F(RecordVisit, ALineDroppedAtTheShippingScreenStillRecordsTheOrder) {
  {
    SilentFileProblemReporter reporter;
    SystemWaitClock clock;
    ItemFiles items(door_.Dir(), reporter, clock);
    ItemRecord silver = items.ReadItem('A', 0);
    silver.VerifyShipping = true;
    items.WriteItem('A', 0, silver);
  }
  StartToMenu();
  BuyWithCard();
  ASSERT_TRUE(door_.WaitForCallerText("will require shipment."));
  ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
  door_.DropCarrier();
  EXPECT_TRUE(door_.ExitsWith(0));
  for (const char* name : {"WC/receipt.1", "WC/lastchg.1", "batch1.bat", "PAXLY.LOG"}) {
    EXPECT_TRUE(door_.FileExists(name)) << name;
  }
  EXPECT_NE(std::string::npos, File("PAXLY.LOG").find("Silver membership"));
  EXPECT_TRUE(Logged("Order recorded after the visit was cut short"));
}


// What a hostile caller types at card entry stays plain text: escape and control bytes never
// reach a file, quotes and commas cannot break SYSOP.CHG's fields, and a macro name typed as
// an address is not filled in as one in the custom log.
TEST_F(RecordVisit, HostileTextTypedAtCardEntryStaysTextInEveryFile) {
  CardSetup card = LoadCardSetup(door_.Dir());
  card.VisaProcessor = PaymentProcessor::kDragon;
  card.DragonBbsCode = "DM01";
  SaveCardSetup(door_.Dir(), card);
  door_.WriteFile("LOG.DAT", "@STREET@|@NUMB@\r\n");
  StartToMenu();
  TagSilverMembership();
  PayForTheBasket();
  ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
  door_.TypeCaller("1");
  Line(2, "Card Holders Name", "john\x1b[2J\x07\x01 caller\r");
  Line(3, "Street", "12 \"Main\", St @NUMB@ %PATH%\r");
  Line(4, "City", "columbus\r");
  Line(5, "Country", "\r");
  Line(6, "State", "oh\r");
  Line(7, "Zip Code", "43215\r");
  Line(8, "Telephone", "6145550100");
  Line(9, "Credit Card #", "4111111111111111\r");
  Line(10, "Expiration Date", "1228\r");
  Confirm('y');
  ASSERT_TRUE(door_.WaitForCallerText("Dragon Business Services"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  const std::string chg = File("SYSOP.CHG");
  EXPECT_NE(chg.find(",\"12 'Main', St @NUMB@ %PATH%\","), std::string::npos) << chg;
  std::size_t separators = 0;
  for (std::size_t at = chg.find("\",\""); at != std::string::npos; at = chg.find("\",\"", at + 1)) {
    ++separators;
  }
  EXPECT_EQ(separators, 24u) << chg;
  EXPECT_EQ(File("LOG.001"), "12 \"Main\", St @NUMB@ %PATH%|4111111111111111\r\n");
  for (const char* name : {"SYSOP.CHG", "WC/receipt.1", "WC/lastchg.1", "PAXLY.LOG", "LOG.001",
                           "batch1.bat"}) {
    const std::string text = File(name);
    for (char c : text) {
      EXPECT_FALSE(c == '\x1b' || c == '\x07' || c == '\x01') << name;
    }
  }
}

// On a Wildcat 4.xx board the order's upgrade goes into the node's files before anything is
// recorded: the gold membership's profile, a year from the later expiry, its minutes and
// its credits (capped), the rest of USERREC.BIN untouched; the notice says so.
TEST_F(RecordVisit, AWildcat4OrderPutsItsUpgradeIntoTheNodeFiles) {
  UserRecord record;
  record.SetProfile("BRONZE");
  record.SetExpiryDay(DayNumber(31, 12, 2026));
  record.SetAccountBalance(std::numeric_limits<std::int32_t>::max() - 100);
  MakeWildcat4(record);
  StartToMenu();
  TagGoldMembership();
  PayByCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  const UserRecord after = NodeUserRecord();
  EXPECT_EQ(after.Profile(), "GOLD");
  EXPECT_EQ(after.ExpiryDay(), DayNumber(31, 12, 2027));
  EXPECT_EQ(after.AccountBalance(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(File("WC/WCWORK/NODE1/USERREC.BIN").substr(kUserRecordSize), "next record");
  const std::vector<std::string> sysinfo = TextFileLines(File("WC/WCWORK/NODE1/SYSINFO.DAT"));
  ASSERT_EQ(sysinfo.size(), 19u);
  EXPECT_EQ(sysinfo[5], "240");
  EXPECT_EQ(sysinfo[6], "sysinfo 7");
  const std::string notice = File("WC/lastchg.1");
  EXPECT_NE(notice.find("Upgraded from........: BRONZE         Upgraded to......: GOLD\r\n"),
            std::string::npos) << notice;
  EXPECT_NE(notice.find("Current Expire Date..: 12/31/26       New Expire Date..: 12/31/27\r\n"),
            std::string::npos) << notice;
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

// Visits of one node one after the other on a board that runs no batch file, with paxdsz
// as the protocol driver.
class NodeVisits : public RecordVisit {
 protected:
  DemoStoreOptions Demo() const override {
    DemoStoreOptions demo = RecordVisit::Demo();
    demo.protocol_driver = PAXDSZ_PATH;
    return demo;
  }

  // From the main menu on, after an order: out through the ordered screen.
  void Leave() {
    door_.TypeCaller("q");
    ASSERT_TRUE(door_.WaitForCallerText("Thank you for your order, it is on its way!"));
    door_.TypeCaller(" ");
  }

  // A visit that buys the silver membership by card and leaves.
  void SilverVisit(const DoorOptions& options) {
    StartToMenu(options);
    BuyWithCard();
    ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
    ASSERT_TRUE(WaitMenu());
    Leave();
  }

  // The folders of UNPOSTED, by name.
  std::vector<fs::path> Unposted() const {
    std::vector<fs::path> folders;
    if (!door_.FileExists("UNPOSTED")) return folders;
    for (const auto& entry : fs::directory_iterator(door_.PathOf("UNPOSTED"))) {
      folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
  }
};

// The first caller's receipt and notice were never posted (no batch file ran): the second
// caller's visit puts them away for the sysop before it starts, and the receipt the second
// caller downloads holds his own order only.
TEST_F(NodeVisits, TheNextCallerDownloadsHisOwnReceiptOnlyAndTheLastOnesAreKeptForTheSysop) {
  SilverVisit(Options());
  ASSERT_TRUE(door_.ExitsWith(0));
  faketime_.clear();  // lrzsz keeps its own time
  ASSERT_NE(File("WC/receipt.1").find("Silver membership"), std::string::npos);

  SilentFileProblemReporter reporter;
  DoorPreferences prefs = LoadDoorPreferences(door_.Dir(), reporter);
  prefs.DownloadReceipt = true;
  SaveDoorPreferences(door_.Dir(), prefs);
  StartToMenu();
  TagGoldMembership();
  PayByCard();
  ASSERT_TRUE(door_.WaitForCallerText("Your receipt is ready for you.", std::chrono::seconds(20)));
  ASSERT_TRUE(door_.WaitForCallerText("uit (Don't download!)"));
  door_.TypeCaller("z");
  const fs::path caller_dir = door_.PathOf("caller");  // the caller's own machine
  fs::create_directories(caller_dir);
  const std::optional<ExitStatus> rz =
      door_.RunOnCallerLine({"rz", "-q"}, caller_dir, std::chrono::seconds(60));
  ASSERT_TRUE(rz && rz->exited && rz->code == 0) << (rz ? rz->Describe() : "killed");
  ASSERT_TRUE(WaitMenu());
  Leave();
  ASSERT_TRUE(door_.ExitsWith(0));

  const std::string received = File("caller/receipt.1");
  EXPECT_NE(received.find("Gold membership"), std::string::npos) << received;
  EXPECT_EQ(received.find("Silver membership"), std::string::npos) << received;
  EXPECT_EQ(received, File("WC/receipt.1"));
  EXPECT_FALSE(door_.FileExists("OUTBOX.1"));

  const std::vector<fs::path> unposted = Unposted();
  ASSERT_EQ(unposted.size(), 1u);
  EXPECT_EQ(unposted[0].filename().string().rfind("1-", 0), 0u) << unposted[0];
  const fs::path first = fs::path("UNPOSTED") / unposted[0].filename();
  EXPECT_NE(File((first / "receipt.1").string()).find("Silver membership"), std::string::npos);
  EXPECT_NE(File((first / "lastchg.1").string()).find("Silver membership"), std::string::npos);
  EXPECT_TRUE(door_.FileExists((first / "batch1.bat").string()));
  EXPECT_EQ(fs::status(unposted[0]).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(Logged("Unposted receipt and notice of node 1 moved to " + first.string()));
}

// After each visit with an order the sysop's delivery command gets the receipt and notice
// once the caller's line is closed. Delivered (status 0), the door removes them; otherwise
// (a failure, a command that hangs, one that is missing) they are kept for the sysop, and
// the door's exit status is the visit's.
TEST_F(NodeVisits, TheDeliveryCommandGetsTheFilesAndTheyAreRemovedOnlyWhenItSucceeds) {
  const fs::path command = door_.PathOf("deliver");
  const fs::path out = door_.PathOf("out");
  fs::create_directories(out);
  struct Case {
    const char* name;
    const char* script;  // null: no such program
    bool delivered;
  };
  const Case cases[] = {
      {"delivers", "cp \"$PAXLY_RECEIPT\" \"$PAXLY_NOTICE\" \"$OUT\" || exit 1\n"
                   "env | grep '^PAXLY_' > \"$OUT/env\"\necho delivered",
       true},
      {"fails", "echo 'mail host unreachable' >&2\nexit 1", false},
      {"hangs", "trap '' TERM\nsleep 600", false},
      {"missing", nullptr, false},
  };
  DoorOptions options = Options();
  options.env["PAXLY_POST_COMMAND"] = command.string();
  options.env["OUT"] = out.string();
  std::size_t kept = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(command);
    if (c.script) {
      std::ofstream(command) << "#!/bin/sh\n" << c.script << "\n";
      fs::permissions(command, fs::perms::owner_all);
    }
    SilverVisit(options);
    // The caller is let go before the command runs, however long it takes.
    ASSERT_TRUE(door_.WaitUntil([&] { return door_.CallerLineClosed(); }, "the line closed"));
    ASSERT_TRUE(door_.ExitsWith(0, std::chrono::seconds(60)));
    EXPECT_FALSE(door_.FileExists("WC/receipt.1"));
    EXPECT_FALSE(door_.FileExists("WC/lastchg.1"));
    const std::vector<fs::path> unposted = Unposted();
    if (c.delivered) {
      EXPECT_NE(File("out/receipt.1").find("Silver membership"),
                std::string::npos);
      EXPECT_NE(File("out/lastchg.1").find("Silver membership"),
                std::string::npos);
      const std::string env = File("out/env");
      EXPECT_NE(env.find("PAXLY_CALLER=JOHN CALLER\n"), std::string::npos) << env;
      EXPECT_NE(env.find("PAXLY_NODE=1\n"), std::string::npos) << env;
      EXPECT_TRUE(Logged("Delivered RECEIPT.1 and LASTCHG.1 through " + command.string()));
      EXPECT_EQ(unposted.size(), kept);
    } else {
      ASSERT_EQ(unposted.size(), ++kept);
      const fs::path folder = unposted.back();
      const fs::path kept_receipt = fs::path("UNPOSTED") / folder.filename() / "receipt.1";
      EXPECT_NE(File(kept_receipt.string()).find("Silver membership"), std::string::npos);
      EXPECT_TRUE(fs::exists(folder / "lastchg.1"));
      EXPECT_TRUE(Logged("Delivery command " + command.string() + " failed ("));
    }
  }
}

// A leftover that cannot be put away ends the visit before the caller can order, with the
// run-time error naming what failed, and the leftover stays where it was.
TEST_F(NodeVisits, ALeftoverThatCannotBePutAwayIsTheRunTimeError) {
  door_.WriteFile("WC/receipt.1", "an earlier caller's receipt\r\n");
  door_.WriteFile("UNPOSTED", "a file where the folder should be");
  ASSERT_TRUE(door_.Start(Options()));
  ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
  door_.TypeCaller(" ");
  EXPECT_TRUE(door_.ExitsWith(1));
  EXPECT_TRUE(door_.Sysop().Contains("Run-time I/O error: ")) << door_.Report();
  EXPECT_TRUE(door_.Sysop().Contains("UNPOSTED")) << door_.Report();
  EXPECT_EQ(File("WC/receipt.1"), "an earlier caller's receipt\r\n");
  EXPECT_EQ(door_.CallerBytes().find("an earlier caller"), std::string::npos);
}

}  // namespace
}  // namespace paxly::e2e
