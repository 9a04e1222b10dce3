// Cards, checks and codes set up through paxsetup on a pseudo-terminal; CARD.DAT and
// CODES.DAT compared byte for byte with records built by the encoders, then the door run on
// them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "common/card_setup.h"
#include "common/codes_setup.h"
#include "common/profiles.h"
#include "common/shared_file.h"
#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {
namespace {

constexpr char kClear[] = "\x19";

template <std::size_t N>
std::string Text(const std::array<std::uint8_t, N>& record) {
  return std::string(record.begin(), record.end());
}

std::string ReadBytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PaymentSetupTest : public ::testing::Test {
 protected:
  void Type(const std::string& keys, std::string_view wait_for) {
    setup_.TypeLocal(keys);
    ASSERT_TRUE(setup_.WaitForSysopText(wait_for)) << keys;
  }
  void Field(char key, const std::string& text, std::string_view wait_for) {
    Type(std::string(1, key) + kClear + text + "\r", wait_for);
  }
  void Address(const std::string& street, const std::string& city, const std::string& phones) {
    ASSERT_TRUE(setup_.WaitForSysopText("[Custom Carrier Address / Phone Numbers]"));
    Field('1', street, street);
    Field('2', city, city);
    Field('3', phones, phones);
    Type("X", "[Setup Credit Cards / Checks]");
  }
  DoorProcess setup_;
};

TEST_F(PaymentSetupTest, VisaToAtsChecksToACustomProcessorAndATabsListAreSaved) {
  AddProfile(setup_.Dir(), "VIP", 60);
  ASSERT_TRUE(setup_.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup_.WaitForSysopText("] to continue!"));
  Type("S", "[Setup Credit Cards / Checks]");
  const std::string cards = "Setup Credit Cards";
  Field('M', "12345", cards);
  Field('O', "Night Owl BBS", "[Custom Carrier Address");
  Address("1 Main Street", "Springfield, PA 19000", "as in the ATS agreement");
  Field('P', "jqd", cards);
  Type("B", cards);  // Visa: the new file's empty Dragon code still offers Dragon
  ASSERT_TRUE(setup_.WaitForSysopTextAt(3 + 1, 8 + 41, "*"));
  Type("B", cards);  // then Custom, which has no data, so ATS
  Field('J', "orders.txt", "ORDERS.TXT");
  Field('L', "Check Processing Co", "[Custom Carrier Address");
  Address("2 Oak Avenue", "Shelbyville, PA 19001", "as in the processor's agreement");
  Type("G", cards);  // checks: no Dragon codes, so Custom
  ASSERT_TRUE(setup_.WaitForSysopTextAt(8 + 1, 8 + 49, "*"));  // Checks, Custom
  ASSERT_TRUE(setup_.WaitForSysopTextAt(3 + 1, 8 + 57, "*"));  // Visa, ATS
  Type("X", "[Main Setup Menu]");

  Type("T", "TABS $10.00 SETUP - Numbers available = 0");
  EXPECT_TRUE(setup_.WaitForSysopText("your TABS agreement"));  // lower in the same update
  Type("A", "TABS $10.00");
  Type("y", "TABS $10.00");
  Field('B', "vip", "VIP");
  Field('D', "30", "30");
  Field('1', "300", "Select the Line of TABS");  // refused: the age stays in the field
  setup_.TypeLocal(std::string(kClear) + "18\r");
  Type("X", "[Main Setup Menu]");
  setup_.TypeLocal("X");
  ASSERT_TRUE(setup_.ExitsWith(0));

  CardSetup card = CardSetup::Decode(std::array<std::uint8_t, kCardRecordSize>{});
  card.VisaProcessor = PaymentProcessor::kAts;
  card.CheckProcessor = PaymentProcessor::kCustom;
  card.AtsCode = "12345";
  card.AtsInitials = "JQD";
  card.AtsMerchant = {"Night Owl BBS", "1 Main Street", "Springfield, PA 19000",
                      "as in the ATS agreement"};
  card.CustomCheckProcessor = {"Check Processing Co", "2 Oak Avenue", "Shelbyville, PA 19001",
                               "as in the processor's agreement"};
  card.CustomDropFileName = "ORDERS.TXT";
  EXPECT_EQ(setup_.ReadFile("CARD.DAT"), Text(card.Encode()));

  CodesSetup codes = CodesSetup::Decode(std::array<std::uint8_t, kCodesRecordSize>{});
  const auto tabs10 = ListIndex(CodeList::kTabs10);
  codes.CodeOffered[tabs10] = true;
  codes.CodeLevel[tabs10] = "VIP";
  codes.CodeMinutes[tabs10] = 60;
  codes.CodeDays[tabs10] = 30;
  codes.CodeLevel[ListIndex(CodeList::kTabs25)] = "NONE";  // an empty level is saved as NONE
  codes.CodeMinimumAge[KindIndex(CodeKind::kTabs)] = 18;
  EXPECT_EQ(setup_.ReadFile("CODES.DAT"), Text(codes.Encode()));

  // The door follows what paxsetup wrote: of the codes only TABS is offered, and of its
  // lists only TABS10; the payment menu offers cards and checks, and of the cards only Visa.
  DoorProcess door;
  DemoStoreOptions demo;
  demo.caller_name = "JOHN CALLER";
  demo.com_port = 1;
  WriteDemoStore(door.Dir(), demo);
  for (const char* name : {"CARD.DAT", "CODES.DAT"}) {
    door.WriteFile(name, setup_.ReadFile(name).value());
  }
  door.WriteFile("TABS10.LST", "T10TRIAL\r\n");
  door.WriteFile("TABS25.LST", "T25TRIAL\r\n");
  DoorOptions visit;
  visit.program = PAXLY_PATH;
  visit.args = {"door.cfg"};
  visit.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door.Dir().string()}};
  visit.faketime = "@2026-12-22 10:00:00 x10";  // the hints' pauses pass ten times faster
  ASSERT_TRUE(door.Start(visit));
  ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!"));
  door.TypeCaller(" ");
  ASSERT_TRUE(door.WaitForCallerText("Welcome to the Paxly demo store!"));
  door.TypeCaller(" ");
  const auto menu = [&] { return door.WaitForCallerCursorBehind("Pick One JOHN", 64); };
  ASSERT_TRUE(menu());
  EXPECT_TRUE(door.Caller().HasTextAt(12, 44, "[T]abs 900 Prepaid Access Codes"));
  EXPECT_FALSE(door.Caller().Contains("BBS 900 Prepaid Access Codes"));
  EXPECT_FALSE(door.Caller().Contains("edeem Prepaid Access Codes"));

  const auto entry = [&] {
    return door.WaitUntil(
        [&] {
          return door.Caller().HasTextAt(14, 29, "Code ---==>") &&
                 door.Caller().Cursor() == Position{14, 41};
        },
        "the cursor in the code field");
  };
  door.TypeCaller("t");
  ASSERT_TRUE(entry());
  door.TypeCaller("t25trial\r");  // TABS25 is not offered
  ASSERT_TRUE(door.WaitForCallerTextAt(16, 33, "INVALID NUMBER"));
  ASSERT_TRUE(entry());
  door.TypeCaller("t10trial\r");
  ASSERT_TRUE(door.WaitForCallerTextAt(16, 33, "NUMBER ACCEPTED"));
  ASSERT_TRUE(menu());
  EXPECT_EQ("", door.ReadFile("TABS10.LST").value_or(""));
  EXPECT_EQ("T25TRIAL\r\n", door.ReadFile("TABS25.LST").value_or(""));

  // Tag the first item of category A and pay for it.
  door.TypeCaller("a");
  ASSERT_TRUE(door.WaitForCallerText("rief descriptions"));
  door.TypeCaller("b");
  ASSERT_TRUE(door.WaitForCallerText("Brief shows fifteen items a page"));
  door.TypeCaller(" ");
  ASSERT_TRUE(door.WaitForCallerText("etails on an item"));
  door.TypeCaller("b");
  ASSERT_TRUE(door.WaitForCallerText("Enter the Item Number you want to Buy"));
  door.TypeCaller("1\r");
  ASSERT_TRUE(door.WaitForCallerText("etails on an item"));
  door.TypeCaller("q");
  ASSERT_TRUE(menu());
  door.TypeCaller("$");
  ASSERT_TRUE(door.WaitForCallerText("Order NOW"));
  door.TypeCaller("$");
  ASSERT_TRUE(door.WaitForCallerText("Pick One --=>"));
  EXPECT_TRUE(door.WaitForCallerTextAt(14, 29, "[1] Pay with CREDIT CARD"));
  EXPECT_TRUE(door.WaitForCallerTextAt(16, 29, "[2] Pay from CHECKING"));
  door.TypeCaller("1");
  // The accepted cards are listed from row 3 down; the cursor goes to the holder's name field
  // on row 2 once the whole screen is drawn.
  ASSERT_TRUE(door.WaitUntil(
      [&] {
        return door.Caller().HasTextAt(2, 5, "Card Holders Name") &&
               door.Caller().HasTextAt(3, 64, "Visa") && door.Caller().Cursor().row == 2;
      },
      "the card holder's name asked with Visa listed"));
  for (const char* other : {"Mastercard", "American Express", "Discover Card", "JCB",
                            "Diners Club"}) {
    EXPECT_FALSE(door.Caller().Contains(other)) << other;
  }
  door.TypeCaller("quit\r");
  ASSERT_TRUE(menu());
}

// CARD.DAT and CODES.DAT linked into a folder several stores share, readable by the BBS's
// group: saves reach the shared files and leave the links and modes as they were. Then a door
// that never lets go of CODES.DAT: after the round of attempts the save is given up and the
// sysop leaves with Esc; once the door lets go, the next save goes through.
TEST_F(PaymentSetupTest, SavesReachLinkedFilesAndALockedSaveCanBeLeft) {
  const DoorProcess shared;  // only for its directory
  const auto card_file = shared.PathOf("CARD.DAT");
  const auto codes_file = shared.PathOf("CODES.DAT");
  CardSetup card = CardSetup::Decode(std::array<std::uint8_t, kCardRecordSize>{});
  CodesSetup codes = CodesSetup::Decode(std::array<std::uint8_t, kCodesRecordSize>{});
  codes.CodeLevel.fill("NONE");
  SaveCardSetup(shared.Dir(), card);
  SaveCodes(shared.Dir(), codes);
  for (const auto& file : {card_file, codes_file}) ASSERT_EQ(0, ::chmod(file.c_str(), 0640));
  std::filesystem::create_symlink(card_file, setup_.PathOf("CARD.DAT"));
  std::filesystem::create_symlink(codes_file, setup_.PathOf("CODES.DAT"));

  DoorOptions options = ConsoleOnly(PAXSETUP_PATH);
  options.faketime = "+0 x20";  // the 100-second wait passes in five
  ASSERT_TRUE(setup_.Start(options));
  ASSERT_TRUE(setup_.WaitForSysopText("] to continue!"));
  Type("S", "[Setup Credit Cards / Checks]");
  Type("N", "[Setup Credit Cards / Checks]");
  Type("X", "[Main Setup Menu]");
  Type("T", "TABS $10.00 SETUP");
  Type("A", "TABS $10.00");
  Type("y", "TABS $10.00");
  Type("X", "[Main Setup Menu]");

  OpenOptions reader;
  reader.access = Access::kRead;
  reader.sharing = Sharing::kDenyWrite;
  OpenResult door = SharedFile::Open(codes_file, reader);  // a door reading CODES.DAT
  ASSERT_TRUE(door.file);
  Type("T", "TABS $10.00 SETUP");
  Type("F", "TABS $25.00");
  Type("y", "TABS $25.00");
  setup_.TypeLocal("X");
  ASSERT_TRUE(setup_.WaitForSysopTextAt(2, 1, "LOCK RETRY"));
  ASSERT_TRUE(setup_.WaitForSysopText("CODES.DAT not saved: [X] tries the save again",
                                      Millis{30000}));
  EXPECT_TRUE(setup_.WaitForSysopText("[Use the telephone numbers of your TABS agreement]"));
  Type("\x1b", "[Main Setup Menu]");
  card.AtsPaperless = 1;
  codes.CodeOffered[ListIndex(CodeList::kTabs10)] = true;
  EXPECT_EQ(ReadBytesOf(codes_file), Text(codes.Encode()));  // the refused save wrote nothing

  door.file->Close();
  Type("T", "TABS $10.00 SETUP");
  Type("X", "[Main Setup Menu]");
  setup_.TypeLocal("X");
  ASSERT_TRUE(setup_.ExitsWith(0));

  codes.CodeOffered[ListIndex(CodeList::kTabs25)] = true;  // kept in memory for that save
  EXPECT_EQ(ReadBytesOf(card_file), Text(card.Encode()));
  EXPECT_EQ(ReadBytesOf(codes_file), Text(codes.Encode()));
  for (const char* name : {"CARD.DAT", "CODES.DAT"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(setup_.PathOf(name))) << name;
  }
  for (const auto& file : {card_file, codes_file}) {
    struct stat info;
    ASSERT_EQ(0, ::stat(file.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777) << file;
  }
}

}  // namespace
}  // namespace paxly::e2e
