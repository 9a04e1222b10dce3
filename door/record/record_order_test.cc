#include "door/record/record_order.h"

#include <gtest/gtest.h>

#include "common/file_io_error.h"
#include "door/link/door_exit.h"
#include "door/record/order_fixture.h"
#include "door/screen/file_size_limit.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;

namespace fs = std::filesystem;

// Both sides are read in binary, so every CR LF counts in the comparison.
std::string Golden(const std::string& name) {
  return testing::ReadFile(fs::path(RECORD_TESTDATA) / name);
}

class RecordOrderTest : public testing::OrderFixture {
 protected:
  std::string Log() const { return DoorText("GUESTLOG.007"); }
  // Includes the indent and the line end, so a longer entry that merely starts with the text does
  // not match.
  bool Logged(const std::string& text) const {
    return Log().find("          * " + text + "\r\n") != std::string::npos;
  }
};

TEST_F(RecordOrderTest, CardOrderThroughDragonGoldenFiles) {
  CardOrder();
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(ReadFile(HomeFile("receipt.7")), Golden("card_receipt.txt"));
  EXPECT_EQ(ReadFile(HomeFile("lastchg.7")), Golden("card_lastchg.txt"));
  EXPECT_EQ(DoorText("PAXLY.LOG"), Golden("card_paxly_log.txt"));
  EXPECT_EQ(DoorText("SYSOP.CHG"), Golden("card_sysop_chg.txt"));
  EXPECT_EQ(DoorText("batch7.bat"),
            testing::CrLf({"C:", "cd C:\\WC",
                           "POSTMSTR /I:RECEIPT.7 /C:12 /T:JOHN DOE /F:SYSOP JOE "
                           "/S:Your Receipt /P /X",
                           "POSTMSTR /I:LASTCHG.7 /C:3 /T:SYSOP JOE /F:Paxly /S:New Charge /P /X",
                           "DEL LASTCHG.7", "DEL RECEIPT.7", "CD C:\\"}));
  EXPECT_FALSE(fs::exists(DoorFile("ATS.SEQ")));
  for (const char* entry : {"Created RECEIPT.7", "Created LASTCHG.7", "Created BATCH7.BAT",
                            "Updated PAXLY.LOG", "Updated SYSOP.CHG"}) {
    EXPECT_TRUE(Logged(entry)) << entry;
  }
}

TEST_F(RecordOrderTest, CheckOrderThroughAtsGoldenFiles) {
  CheckOrder();
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(ReadFile(HomeFile("receipt.7")), Golden("check_receipt.txt"));
  EXPECT_EQ(ReadFile(HomeFile("lastchg.7")), Golden("check_lastchg.txt"));
  EXPECT_EQ(DoorText("PAXLY.LOG"), Golden("check_paxly_log.txt"));
  EXPECT_EQ(DoorText("CM0XY789.ATS"), Golden("check_ats.txt"));
  // The first line is the day number that also begins transaction numbers. The second is not a
  // count of records: sixteen nodes writing 32 records in a day still leave 1.
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n1\r\n");
  EXPECT_FALSE(fs::exists(DoorFile("SYSOP.CHG")));
}

// The digits of `text` with the blanks and dashes that group them taken out.
std::string Ungrouped(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '-'; });
  return text;
}

// Every processor path leaves each secret of the payment whole in at least one owner-only
// file of the sysop's, so the order can be charged, and in none of the files a caller or a
// message base reaches (the receipt, the notice, the batch that posts them, the activity log).
TEST_F(RecordOrderTest, SecretsInFullInASysopFileAndInNoneTheCallerReaches) {
  struct Case {
    const char* name;
    bool check;
    bool us_bank;
    PaymentProcessor processor;
    const char* custom_template;  // CUSTOM.TXT's first line; null: no CUSTOM.TXT
    const char* log_template;     // LOG.DAT; null: none
  };
  const Case cases[] = {
      {"card through Dragon", false, true, PaymentProcessor::kDragon, nullptr, nullptr},
      {"check through Dragon", true, true, PaymentProcessor::kDragon, nullptr, nullptr},
      {"card through Custom with CUSTOM.TXT", false, true, PaymentProcessor::kCustom,
       "@NAME@,@NUMB@,@EXPIRE@", nullptr},
      {"card through Custom without CUSTOM.TXT", false, true, PaymentProcessor::kCustom, nullptr,
       nullptr},
      {"check through Custom with CUSTOM.TXT", true, true, PaymentProcessor::kCustom,
       "@ROUTE@,@CSNUM@,@SSN@", nullptr},
      {"check through Custom without CUSTOM.TXT", true, true, PaymentProcessor::kCustom, nullptr,
       nullptr},
      {"Canadian check through Custom without CUSTOM.TXT", true, false,
       PaymentProcessor::kCustom, nullptr, nullptr},
      {"card through ATS", false, true, PaymentProcessor::kAts, nullptr, nullptr},
      {"check through ATS", true, true, PaymentProcessor::kAts, nullptr, nullptr},
      {"card through Custom, the sysop's LOG.DAT asks for it", false, true,
       PaymentProcessor::kCustom, nullptr, "@CALLER@ @NUMB@"},
  };
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.is_regular_file()) fs::remove(entry.path());
    }
    for (const char* name : {"receipt.7", "lastchg.7"}) fs::remove(HomeFile(name));
    records_.card.CustomDropFileName = "ORDERS.CSV";
    if (c.custom_template) {
      WriteFile(DoorFile("CUSTOM.TXT"), std::string(c.custom_template) + "\r\n");
    }
    if (c.log_template) WriteFile(DoorFile("LOG.DAT"), std::string(c.log_template) + "\r\n");
    payment_ = PaymentInfo{};
    std::vector<std::string> secrets;
    if (c.check) {
      CheckOrder();
      payment_.UsBank = c.us_bank;
      payment_.UsesSsn = c.us_bank;
      payment_.Ssn = c.us_bank ? "987654321" : "";
      if (!c.us_bank) payment_.DriversLicense = "D9988776";
      secrets = {"123456789012"};
      if (c.us_bank) secrets.push_back("987654321");
    } else {
      CardOrder();
      secrets = {"4111111111111111"};
    }
    payment_.Processor = c.processor;
    RecordOrder(store_, payment_, {});

    std::vector<fs::path> sysop_files;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || name == "CUSTOM.TXT" || name == "LOG.DAT" ||
          name == "ATS.SEQ" || name == "GUESTLOG.007" || name == "batch7.bat") {
        continue;
      }
      sysop_files.push_back(entry.path());
    }
    for (const std::string& secret : secrets) {
      bool charged = false;
      for (const fs::path& file : sysop_files) {
        if (Ungrouped(ReadFile(file)).find(secret) == std::string::npos) continue;
        charged = true;
        EXPECT_EQ(fs::status(file).permissions(), owner_only) << file;
      }
      EXPECT_TRUE(charged) << secret << " is in no file of the sysop's";
      for (const fs::path& file : {HomeFile("receipt.7"), HomeFile("lastchg.7"),
                                   DoorFile("GUESTLOG.007"), DoorFile("batch7.bat")}) {
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string text = Ungrouped(ReadFile(file));
        EXPECT_EQ(text.find(secret), std::string::npos) << file;
        EXPECT_EQ(text.find(secret.substr(0, 5)), std::string::npos) << file;
      }
    }
  }
}

// Account numbers may hold letters: they are starred like the digits where a caller or a
// message base can read the number, and the processor's record has it whole.
TEST_F(RecordOrderTest, LettersInAnAccountNumberAreMaskedToo) {
  CheckOrder();
  payment_.AccountNumber = "AB12CD3456";
  RecordOrder(store_, payment_, {});
  for (const fs::path& file : {HomeFile("receipt.7"), HomeFile("lastchg.7")}) {
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Account Numb: ******3456"), std::string::npos) << file;
    EXPECT_EQ(text.find("AB12"), std::string::npos) << file;
    EXPECT_EQ(text.find("CD34"), std::string::npos) << file;
  }
  EXPECT_NE(DoorText("CM0XY789.ATS").find("\"AB12CD3456\""), std::string::npos);
}

TEST_F(RecordOrderTest, CheckThroughDragonHasNoCardFieldsAndTheCheckKind) {
  CheckOrder();
  payment_.Processor = PaymentProcessor::kDragon;
  payment_.BusinessCheck = true;
  // Double quotes would break the record's quoting, so SYSOP.CHG gets 'Best' in single ones, while
  // the receipt keeps the name as given.
  payment_.CompanyName = "Doe \"Best\" Widgets";
  // Stale card data on a check order: the record's seventh field must stay empty and the receipt
  // must have no Cardholder line.
  payment_.CardholderName = "left over";
  account_.birth_date.clear();
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(DoorText("SYSOP.CHG"),
            "\"AB12\",\"C\",\"5090\",\"\",\"(614) 555-9876\",\"\",\"\",\"12 Main St\","
            "\"Columbus\",\"OH\",\"43215-1234\",\"USA\",\"12/22/26\",\"Doe 'Best' Widgets\","
            "\"Mary\",\"Doe\",\"John\",\"Doe\",\"044000037\",\"1043\",\"123456789012\","
            "\"123456789\",\"\",\"B\",\"Gold membership Trans # 46376100000\"\r\n");
  const std::string receipt = ReadFile(HomeFile("receipt.7"));
  EXPECT_NE(receipt.find("Company Name: Doe \"Best\" Widgets\r\nAuth. Signer: Mary Doe\r\n"),
            std::string::npos);
  EXPECT_NE(receipt.find("Check Number: 1043  Business Account\r\n"), std::string::npos);
  EXPECT_EQ(receipt.find("Acct. Name"), std::string::npos);
  EXPECT_EQ(receipt.find("Cardholder"), std::string::npos);
  EXPECT_EQ(receipt.find("DOB"), std::string::npos);
}

TEST_F(RecordOrderTest, SysopNoticeCarriesAtMostFifteenLinesOfTheNoticeFile) {
  CardOrder();
  // Without a form feed the file ends in the notice's own text, which is what ends_with looks at.
  records_.preferences.FormFeedAfterLastchg = false;
  std::string notice;
  for (int i = 1; i <= 20; ++i) notice += "notice line " + std::to_string(i) + "\n";
  WriteFile(DoorFile("SNOTICE.TXT"), notice);
  RecordOrder(store_, payment_, {});
  const std::string text = ReadFile(HomeFile("lastchg.7"));
  EXPECT_TRUE(text.ends_with("]\r\nnotice line 1\r\n") == false);
  EXPECT_TRUE(text.ends_with("notice line 14\r\nnotice line 15\r\n"));

  // An empty notice file still gives one empty line; no file gives none.
  CardOrder();
  basket_.Lines[0].Description = "Gold membership";
  basket_.LineCount = 1;
  // Replaces the twenty lines. The second block then ends in the rule and one empty line.
  WriteFile(DoorFile("SNOTICE.TXT"), "");
  RecordOrder(store_, payment_, {});
  EXPECT_TRUE(ReadFile(HomeFile("lastchg.7")).ends_with("=]\r\n\r\n"));
}

TEST_F(RecordOrderTest, TwoOrdersLeaveTwoBlocksAndTheBatchOfTheLast) {
  CardOrder();
  RecordOrder(store_, payment_, {});
  const std::string first = ReadFile(HomeFile("receipt.7"));
  // The first order emptied the basket, so its one line is built anew.
  basket_.Lines[0].Description = "Gold membership";
  basket_.Lines[0].Quantity = 1;
  basket_.Lines[0].QuantityValue = 1;
  basket_.Lines[0].UnitCost = 25;
  basket_.LineCount = 1;
  CardOrder();
  RecordOrder(store_, payment_, {});
  const std::string both = ReadFile(HomeFile("receipt.7"));
  // The second order is appended: the first block stays byte for byte, and the search below starts
  // after it.
  ASSERT_TRUE(both.starts_with(first));
  EXPECT_NE(both.find("Thanks, John\r\n", first.size()), std::string::npos);
  const std::string records = DoorText("SYSOP.CHG");
  EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 2);
}

TEST_F(RecordOrderTest, RecordingRunsTheScreensThenTheUpgradesThenClearsTheOrder) {
  CardOrder();
  StartWildcat3Node("BRONZE");
  bool shipped = false;
  std::string seen;
  RecordingScreens screens{
      [&](Store&, PaymentInfo& p) {
        seen += "questions;";
        // Nothing is changed before the order can be recorded with it.
        EXPECT_EQ(ReadFile(NodeDirectory() / "USERINFO.DAT").find("SILVER"), std::string::npos);
        EXPECT_FALSE(fs::exists(HomeFile("receipt.7")));
        p.ExtraAnswers[0] = "XXL";
      },
      [&](Store&, PaymentInfo& p) {
        seen += "shipping;";
        shipped = true;
        p.ShipToPresent = true;
        p.ShipName = "Somebody Else";
      }};
  RecordOrder(store_, payment_, screens);
  EXPECT_EQ(seen, "questions;shipping;");
  EXPECT_TRUE(shipped);
  const std::string receipt = ReadFile(HomeFile("receipt.7"));
  EXPECT_NE(receipt.find("Name.......: Somebody Else\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(HomeFile("lastchg.7")).find("Shirt size...........: XXL\r\n"),
            std::string::npos);
  EXPECT_TRUE(state_.OrderRecordedThisCall);
  EXPECT_TRUE(basket_.Empty());
  EXPECT_EQ(payment_, PaymentInfo{});
  EXPECT_EQ(RowText(12, 18, 62), "<<      YOUR ORDER HAS BEEN RECORDED!      >>");
  EXPECT_NE(ReadFile(NodeDirectory() / "USERINFO.DAT").find("SILVER"), std::string::npos);
}

// A caller who is gone (a hang-up, the time used up) in the screens after the payment was
// confirmed still has the order recorded, with the answers given so far, and the upgrade;
// then the visit ends as it would have.
TEST_F(RecordOrderTest, AVisitCutShortAfterThePaymentStillRecordsTheOrder) {
  CardOrder();
  StartWildcat3Node("BRONZE");
  RecordingScreens screens{[&](Store&, PaymentInfo& p) {
                             p.ExtraAnswers[0] = "XXL";
                             throw DoorExit{0};
                           },
                           [&](Store&, PaymentInfo&) { ADD_FAILURE() << "shipping asked"; }};
  EXPECT_THROW(RecordOrder(store_, payment_, screens), DoorExit);
  EXPECT_NE(DoorText("PAXLY.LOG").find("Caller......: John Doe"), std::string::npos);
  EXPECT_NE(DoorText("SYSOP.CHG").find("\"4111111111111111\""), std::string::npos);
  EXPECT_NE(ReadFile(HomeFile("lastchg.7")).find("Shirt size...........: XXL\r\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(NodeDirectory() / "USERINFO.DAT").find("SILVER"), std::string::npos);
  EXPECT_TRUE(Logged("Order recorded after the visit was cut short"));
}

TEST_F(RecordOrderTest, TheReceiptIsOfferedForDownloadWhenTheSysopAllowsIt) {
  CardOrder();
  records_.preferences.DownloadReceipt = true;
  Type("q");  // no download, thanks
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(RowText(3, 7, 74),
            "Your receipt is ready for you. If you would like to you may download");
  EXPECT_EQ(RowText(5, 7, 74),
            "not download your receipt then select [Q]uit to the Main Menu.......");
  EXPECT_NE(RowText(2, 5, 76).find("RECEIPT"), std::string::npos);
  EXPECT_TRUE(state_.OrderRecordedThisCall);
  EXPECT_TRUE(basket_.Empty());
  EXPECT_FALSE(fs::exists(DoorFile("OUTBOX.7")));  // the download's copy is gone again
}

// A local visit cannot receive a file: the offer ends after the door has said so, where it
// used to come back for ever.
TEST_F(RecordOrderTest, ALocalVisitIsOfferedTheReceiptOnce) {
  CardOrder();
  records_.preferences.DownloadReceipt = true;
  caller_.ConnectSpeed = 0;
  RecordOrder(store_, payment_, {});
  EXPECT_TRUE(state_.OrderRecordedThisCall);
  EXPECT_TRUE(basket_.Empty());
  EXPECT_FALSE(fs::exists(DoorFile("OUTBOX.7")));
}

TEST_F(RecordOrderTest, NothingHappensForAnUnconfirmedOrAbortedPayment) {
  CardOrder();
  payment_.Confirmed = false;
  RecordOrder(store_, payment_, {});
  // Confirmed again, so the second call is stopped by Aborted alone.
  payment_.Confirmed = true;
  payment_.Aborted = true;
  RecordOrder(store_, payment_, {});
  EXPECT_FALSE(fs::exists(HomeFile("receipt.7")));
  EXPECT_FALSE(fs::exists(DoorFile("PAXLY.LOG")));
  EXPECT_FALSE(state_.OrderRecordedThisCall);
  EXPECT_EQ(basket_.LineCount, 2);
}

// One file that cannot be written (here a directory in the order log's place, or a
// processor's file on a full disk) stops none of the others; the sysop is told on the
// console, and the caller that the order was not recorded.
TEST_F(RecordOrderTest, AFileThatCannotBeWrittenStopsNoOtherAndTheCallerIsTold) {
  CardOrder();
  StartWildcat3Node("BRONZE");
  fs::create_directory(DoorFile("PAXLY.LOG"));  // a directory where the log should be
  RecordOrder(store_, payment_, {});
  EXPECT_NE(ReadFile(NodeDirectory() / "USERINFO.DAT").find("SILVER"), std::string::npos);
  EXPECT_TRUE(fs::exists(HomeFile("receipt.7")));
  EXPECT_NE(DoorText("SYSOP.CHG").find("\"4111111111111111\""), std::string::npos);
  EXPECT_EQ(RowText(12, 18, 62), "<<   ORDER NOT RECORDED! Tell the SysOp!   >>");
  bool told = false;
  for (const std::string& message : console_.Messages()) {
    told = told || (message.find("NOT RECORDED in PAXLY.LOG") != std::string::npos &&
                    message.find("John Doe") != std::string::npos);
  }
  EXPECT_TRUE(told);
}

// A template line longer than 255 characters keeps its first 255, and the activity log says
// so once per template, however many lines were cut; a template within the limit says nothing.
TEST_F(RecordOrderTest, ATemplateLineCutAt255IsLoggedOncePerTemplate) {
  CardOrder();
  payment_.Processor = PaymentProcessor::kCustom;
  records_.card.CustomDropFileName = "ORDERS.CSV";
  std::string custom;
  while (custom.size() < 334) custom += "@NAME@,";
  WriteFile(DoorFile("CUSTOM.TXT"), custom + "\r\n");
  const std::string long_line(300, 'x');
  WriteFile(DoorFile("LOG.DAT"), long_line + "\r\n" + long_line + "\r\nshort\r\n");
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(DoorText("LOG.007"), std::string(255, 'x') + "\r\n" + std::string(255, 'x') +
                                     "\r\nshort\r\n");
  const std::string log = Log();
  for (const char* name : {"CUSTOM.TXT", "LOG.DAT"}) {
    const std::string entry = std::string(name) + " line longer than 255 characters: cut";
    const std::size_t at = log.find(entry);
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(log.find(entry, at + 1), std::string::npos) << name << " logged twice";
  }

  WriteFile(DoorFile("LOG.DAT"), "short\r\n");
  WriteFile(DoorFile("CUSTOM.TXT"), "@NAME@\r\n");
  CardOrder();
  payment_.Processor = PaymentProcessor::kCustom;
  const std::size_t before = Log().size();
  RecordOrder(store_, payment_, {});
  EXPECT_EQ(Log().find("characters: cut", before), std::string::npos);
}

TEST_F(RecordOrderTest, AProcessorsFileOnAFullDiskKeepsItsOldBytesAndTheOtherRecords) {
  CardOrder();
  payment_.Processor = PaymentProcessor::kCustom;
  records_.card.CustomDropFileName = "ORDERS.CSV";
  WriteFile(DoorFile("CUSTOM.TXT"), "@NAME@\r\n");
  // The processor's file is the one of the order that outgrows the limit below.
  WriteFile(DoorFile("ORDERS.CSV"), std::string(4990, 'x'));
  // In a child process whose writes stop at 5000 bytes a file, as on a full disk.
  EXPECT_EXIT(
      {
        paxly::testing::LimitFileSize(5000);
        RecordOrder(store_, payment_, {});
        const bool told = RowText(12, 18, 62) == "<<   ORDER NOT RECORDED! Tell the SysOp!   >>";
        std::exit(told && fs::exists(DoorFile("PAXLY.LOG")) && fs::exists(HomeFile("receipt.7"))
                      ? 7
                      : 1);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(DoorText("ORDERS.CSV"), std::string(4990, 'x'));
}

// ATS.SEQ is replaced in one step: a write that fails (here every file is held to a few
// bytes) leaves the old numbers, never an empty file that would restart the day's names.
TEST_F(RecordOrderTest, AtsSequenceKeepsItsNumbersWhenItsRewriteFails) {
  CheckOrder();
  WriteFile(DoorFile("ATS.SEQ"), "46375\r\n3\r\n");
  EXPECT_EXIT(
      {
        paxly::testing::LimitFileSize(8);
        RecordOrder(store_, payment_, {});
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46375\r\n3\r\n");
}

}  // namespace
}  // namespace paxly
