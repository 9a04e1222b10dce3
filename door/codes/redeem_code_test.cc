/*
 * Runs RedeemCode against real files in a test directory, with the caller's keys typed ahead, and
 * then checks the screen output, the lists, the logs and the caller's node files. RedeemFixture
 * builds the board and its files through Board, switches lists on through Offer and reads results
 * back from disk. A table covers matching and recording rules with one shared test body, and
 * separate tests cover entries, a full disk and the account change. Board has to come before
 * Redeem, since it sets the board flags and loads the account that the redemption changes.
 */
#include "door/codes/redeem_code.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>

#include "common/dos_path.h"
#include "door/record/record_fixture.h"
#include "door/record/upgrades.h"
#include "door/screen/file_size_limit.h"
#include "door/screen/date_time.h"
#include "door/screen/text_lines.h"
#include "door/screen/wildcat_node.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::string NodeLines() {
  std::string text;
  // Every line carries its own number, so a test can tell which ones were replaced. Line n is at
  // index n - 1 once the file is split.
  for (int i = 1; i <= 19; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::string TenCodes() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "CODE" + std::to_string(i) + "\r\n";
  return text;
}

// A remote caller on node 7 whose node files (Wildcat 4.xx unless a test says otherwise)
// are in place and read, on 22 December 2026.
class RedeemFixture : public testing::RecordFixture {
 protected:
  RedeemFixture() {
    caller_.FirstName = "John";
    caller_.BbsName = "Harness BBS";
    caller_.SysopName = "Sam Sysop";
    account_.short_profile = "BRONZE";
  }

  // Sets the three board flags together and writes the node files that board type uses. Calling it
  // again puts the files back to their starting state, which the tests with loops rely on to undo
  // the pass before.
  void Board(char type) {
    records_.system.BbsType = type;
    state_.Wildcat4 = type == '4';
    state_.Wildcat3 = type == '3';
    state_.Generic = type == 'G';
    fs::create_directories(NodeDirectory());
    if (type == '4') {
      testing::WriteFile(NodeDirectory() / "SYSINFO.DAT", NodeLines());
      UserRecord record;
      record.SetProfile("BRONZE");
      record.SetExpiryDay(DayNumber(31, 12, 2026));
      // Leaves room for 1000 more credits before the 32-bit maximum, so that a larger credit shows
      // whether the sum is capped.
      record.SetAccountBalance(kMax - 1000);
      record.SetNetmailBalance(10);
      testing::WriteFile(NodeDirectory() / "USERREC.BIN",
                std::string(record.bytes().begin(), record.bytes().end()));
    } else if (type == '3') {
      std::string lines = NodeLines();
      lines.replace(lines.find("line 12\r\n"), 7, "BRONZE");
      testing::WriteFile(NodeDirectory() / "USERINFO.DAT", lines);
    }
    // A generic board has no node files here, so there is nothing to read.
    if (type != 'G') {
      ReadNodeFiles(store_.CallerNode(), account_, calendar_.TodayNumber(), services_);
    }
    // Only the Wildcat 4 record written above holds an expiry date; the other boards get the same
    // day, 31 December 2026, set directly in the account.
    if (type != '4') account_.expiry_date = "12/31/26";
  }

  // Offering a list does not create its file; a test that leaves the file out checks the search of
  // an absent list.
  void Offer(CodeList list) { records_.codes.CodeOffered[ListIndex(list)] = true; }

  // The caller's keys, then the redemption of `kind`.
  void Redeem(char kind, const std::string& keys) {
    // All keys are queued first because RedeemCode returns only when the redemption is over. They
    // have to be enough to end it: a code that matches, a QUIT or three refusals.
    Type(keys);
    RedeemCode(store_, kind);
  }

  // A file of the door's directory, its name matched without regard to case.
  std::optional<std::string> Door(const std::string& name) const {
    const fs::path path = FindInDirectory(dir_.path(), name);
    // Keeps an absent file apart from an empty one: a list whose last code was taken reads as "",
    // not as nullopt.
    if (!fs::exists(path)) return std::nullopt;
    return testing::ReadFile(path);
  }
  std::string Log() const { return testing::ReadFile(DoorFile("GUESTLOG.007")); }
  UserRecord UserRecordOnDisk() const {
    const std::string bytes = testing::ReadFile(NodeDirectory() / "USERREC.BIN");
    // Starts as zeros and takes at most its own size, so a short file leaves zeros at the end and
    // a long one cannot overrun it.
    UserRecord::Bytes b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    return UserRecord(b);
  }
};

// ---- The edge cases of a redemption, one table ------------------------------------------

struct EdgeCase {
  const char* name;
  char kind;
  std::vector<CodeList> offered;
  std::map<std::string, std::string> lists;  // before; a list not named is absent
  char board;
  bool local;
  std::string entry;
  bool accepted;
  // nullopt means the file must still be absent afterwards. A list not named here is not checked
  // at all.
  std::map<std::string, std::optional<std::string>> lists_after;
  // This is one less than the lines that remain. Ten codes less the one taken leave nine lines and
  // show 8; an empty line at the end of the list makes that 9, and a single remaining line shows
  // 0.
  int numbers_left;  // what the code log shows, when the redemption is recorded
};

// Makes googletest name the case in a failure message instead of dumping the bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

// The values are positional, in the order of EdgeCase's fields. Each row needs a unique name made
// of letters and digits, since it becomes part of the test's name.
const EdgeCase kEdgeCases[] = {
    {"LowerCaseLineMatchesUpperCaseEntry", 'T', {CodeList::kTabs10},
     {{"TABS10.LST", "ab12cd\r\nEF34\r\n"}}, '4', false, "AB12CD", true,
     {{"TABS10.LST", "EF34\r\n"}}, 0},
    {"LowerCaseEntryMatchesToo", 'T', {CodeList::kTabs10},
     {{"TABS10.LST", "ab12cd\r\nEF34\r\n"}}, '4', false, "ab12cd", true,
     {{"TABS10.LST", "EF34\r\n"}}, 0},
    {"LeadingOrTrailingBlankNeverMatches", 'T', {CodeList::kTabs10},
     {{"TABS10.LST", " AB12CD\r\nAB12CD \r\n"}}, '4', false, "AB12CD", false,
     {{"TABS10.LST", " AB12CD\r\nAB12CD \r\n"}}, 0},
    {"DuplicatesAllGoAtTheFirstRedemption", 'R', {CodeList::kPrivate1},
     {{"PRIVATE1.LST", "AB12CD\r\nX1\r\nab12cd\r\n"}}, '4', false, "AB12CD", true,
     {{"PRIVATE1.LST", "X1\r\n"}}, 0},
    {"TrailingEmptyLineCountsAsANumberLeft", '9', {CodeList::kBbs10},
     {{"BBS10.LST", TenCodes() + "\r\n"}}, '4', false, "CODE4", true, {}, 9},
    {"WithoutTheEmptyLineOneFewer", '9', {CodeList::kBbs10}, {{"BBS10.LST", TenCodes()}}, '4',
     false, "CODE4", true, {}, 8},
    {"AnOfferedListThatIsAbsentHoldsNothing", 'T', {CodeList::kTabs10, CodeList::kTabs25},
     {{"TABS25.LST", "OTHER\r\n"}}, '4', false, "AB12CD", false,
     {{"TABS10.LST", std::nullopt}, {"TABS25.LST", "OTHER\r\n"}}, 0},
    {"Tabs10OffIsNotSearched", 'T', {CodeList::kTabs25},
     {{"TABS10.LST", "AB12CD\r\n"}, {"TABS25.LST", "OTHER\r\n"}}, '4', false, "AB12CD", false,
     {{"TABS10.LST", "AB12CD\r\n"}, {"TABS25.LST", "OTHER\r\n"}}, 0},
    {"Tabs25OnIsSearched", 'T', {CodeList::kTabs25},
     {{"TABS10.LST", "AB12CD\r\n"}, {"TABS25.LST", "AB12CD\r\nOTHER\r\n"}}, '4', false,
     "AB12CD", true, {{"TABS10.LST", "AB12CD\r\n"}, {"TABS25.LST", "OTHER\r\n"}}, 0},
    {"GenericBoardOnlyConsumesTheCode", 'T', {CodeList::kTabs10},
     {{"TABS10.LST", "AB12CD\r\nEF34\r\n"}}, 'G', false, "AB12CD", true,
     {{"TABS10.LST", "EF34\r\n"}}, 0},
    {"LocalVisitRecordsWithoutNodeFiles", 'T', {CodeList::kTabs10},
     {{"TABS10.LST", "AB12CD\r\nEF34\r\n"}}, '4', true, "AB12CD", true,
     {{"TABS10.LST", "EF34\r\n"}}, 0},
};

class RedeemEdgeCase : public RedeemFixture, public ::testing::WithParamInterface<EdgeCase> {};

// Works out all expected effects from three fields of the case: whether the code is accepted, the
// board type and whether the visit is local.
TEST_P(RedeemEdgeCase, ListAccountAndRecordsAsTheCaseSays) {
  const EdgeCase& c = GetParam();
  Board(c.board);
  state_.LocalVisit = c.local;
  for (CodeList list : c.offered) Offer(list);
  // Thirty days on each offered list make an accepted code change the expiry date, so both the
  // log's expiry line and the user record have something to show.
  for (CodeList list : c.offered) records_.codes.CodeDays[ListIndex(list)] = 30;
  for (const auto& [name, text] : c.lists) testing::WriteFile(DoorFile(name), text);
  const std::string userrec_before = testing::ReadFile(NodeDirectory() / "USERREC.BIN");

  // A refused entry brings the prompt back, so those cases need a QUIT to end the loop. An
  // accepted code ends it by itself.
  Redeem(c.kind, c.entry + "\r" + (c.accepted ? "" : "QUIT\r"));

  const std::string sent = Sent();
  // The search covers everything sent, so "INVALID NUMBER" is found although it is wiped from the
  // screen after its pause.
  EXPECT_EQ(c.accepted, sent.find("NUMBER ACCEPTED") != std::string::npos);
  EXPECT_EQ(!c.accepted, sent.find("INVALID NUMBER") != std::string::npos);
  for (const auto& [name, text] : c.lists_after) EXPECT_EQ(text, Door(name)) << name;
  // The work file of node 7 must be gone after a refusal as well as after a match.
  EXPECT_FALSE(fs::exists(DoorFile("work7.$$$")));

  const std::string code_log = c.kind == 'T' ? "TABS.LOG" : c.kind == '9' ? "BBS900.LOG" : "PRIVATE.LOG";
  // The code log, the receipt, the change notice, the batch file and the order flag go together:
  // all five for an accepted code on a Wildcat board, none on a generic board or after a refusal.
  const bool recorded = c.accepted && c.board != 'G';
  EXPECT_EQ(recorded, Door(code_log).has_value());
  EXPECT_EQ(recorded, fs::exists(HomeFile("receipt.7")));
  EXPECT_EQ(recorded, fs::exists(HomeFile("lastchg.7")));
  EXPECT_EQ(recorded, fs::exists(DoorFile("batch7.bat")));
  EXPECT_EQ(recorded, state_.OrderRecordedThisCall);
  if (recorded) {
    EXPECT_NE(std::string::npos,
              Door(code_log)->find("Numbers left.........: " + std::to_string(c.numbers_left) +
                                   "\r\n"));
    // Days were given: the expiry lines unless the visit is local.
    EXPECT_EQ(!c.local, Door(code_log)->find("New user Expire Date.: ") != std::string::npos);
  }
  // A local visit is recorded like any other but must leave the user record on disk byte for byte
  // as it was.
  const bool node_written = recorded && !c.local;
  EXPECT_EQ(node_written, testing::ReadFile(NodeDirectory() / "USERREC.BIN") != userrec_before);
  EXPECT_EQ(!c.accepted, Door("FAILED.LOG").has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, RedeemEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A code in both TABS lists is taken from the $10 one only, and gives that list's level.
TEST_F(RedeemFixture, ACodeInBothTabsListsComesFromTheTenDollarOneWithItsLevel) {
  Board('4');
  Offer(CodeList::kTabs10);
  Offer(CodeList::kTabs25);
  records_.codes.CodeLevel[ListIndex(CodeList::kTabs10)] = "SILVER";
  records_.codes.CodeLevel[ListIndex(CodeList::kTabs25)] = "GOLD";
  testing::WriteFile(DoorFile("TABS10.LST"), "BOTH1\r\n");
  testing::WriteFile(DoorFile("TABS25.LST"), "BOTH1\r\n");
  Redeem('T', "both1\r");
  // Taking the only code leaves the list in place as an empty file.
  EXPECT_EQ("", testing::ReadFile(DoorFile("TABS10.LST")));
  EXPECT_EQ("BOTH1\r\n", testing::ReadFile(DoorFile("TABS25.LST")));
  EXPECT_EQ("SILVER", UserRecordOnDisk().Profile());
  EXPECT_NE(std::string::npos, Door("TABS.LOG")->find("Numbers type.........: $10.00\r\n"));
}

// ---- Entries ------------------------------------------------------------------------------

// Three refused entries end the redemption without a further word; each is in FAILED.LOG
// as "Tabs:" and the entry upper-cased and padded, whatever the kind.
TEST_F(RedeemFixture, ThreeRefusalsAreEachLoggedAsTabs) {
  Board('4');
  Offer(CodeList::kPrivate1);
  testing::WriteFile(DoorFile("PRIVATE1.LST"), "MINE\r\n");
  // MINE is a valid code, so it would be accepted and leave the list if a fourth entry were read.
  Redeem('R', "nope\rWRONG2\r0123456789\rMINE\r");
  const std::string failed = Door("FAILED.LOG").value_or("");
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:NOPE      \r\n"));
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:WRONG2    \r\n"));
  EXPECT_NE(std::string::npos, failed.find("Bad Number: Tabs:0123456789\r\n"));
  EXPECT_EQ("MINE\r\n", testing::ReadFile(DoorFile("PRIVATE1.LST")));  // the fourth entry was never read
  // Running out of attempts is not logged as giving up.
  EXPECT_EQ(std::string::npos, Log().find("Aborted CODE Order"));
  EXPECT_FALSE(state_.OrderRecordedThisCall);
}

TEST_F(RedeemFixture, QuitInAnyCaseOrLongerGivesUp) {
  Board('4');
  Offer(CodeList::kTabs10);
  // Both entries are also codes in the list, which shows that the quit test comes before the
  // search: a code that begins with QUIT cannot be redeemed.
  testing::WriteFile(DoorFile("TABS10.LST"), "QUITTER\r\nquit\r\n");
  for (const char* entry : {"quit", "QuItTeR"}) {
    Redeem('T', std::string(entry) + "\r");
    EXPECT_NE(std::string::npos, Log().find("* Aborted CODE Order")) << entry;
  }
  EXPECT_EQ("QUITTER\r\nquit\r\n", testing::ReadFile(DoorFile("TABS10.LST")));
  EXPECT_FALSE(Door("FAILED.LOG"));
}

TEST(RedeemCodeTest, FailedTextIsCutToTwentyTwo) {
  // Two letters are padded to ten, 15 characters with the prefix. The long entry keeps its first
  // 17 letters, a to q, which with "Tabs:" make 22.
  EXPECT_EQ("Tabs:AB        ", FailedCodeText("ab"));
  EXPECT_EQ("Tabs:ABCDEFGHIJKLMNOPQ", FailedCodeText("abcdefghijklmnopqrstuv"));
  EXPECT_TRUE(IsQuitEntry("quit      "));
  // The fourth character is a blank here, and in the next line QUIT does not stand at the start;
  // neither counts as quitting.
  EXPECT_FALSE(IsQuitEntry("QUI       "));
  EXPECT_FALSE(IsQuitEntry("XQUIT     "));
}

// ---- A full disk -------------------------------------------------------------------------

// A code leaves its list only once its record is in the code log: on a disk too full for
// that record the code stays, and the caller is told it is still good. With room for the
// record but not for the receipt, the code is taken, the account changed and the log kept.
TEST_F(RedeemFixture, AFullDiskNeverTakesACodeWithoutItsRecord) {
  struct Case {
    const char* name;
    const char* full_file;   // the file that meets the limit
    // Whether the code is expected to leave its list and the account to change.
    bool taken;
  };
  for (const Case& c : {Case{"log full", "TABS.LOG", false},
                        Case{"receipt full", "wc/receipt.7", true}}) {
    Board('4');
    Offer(CodeList::kTabs10);
    records_.codes.CodeLevel[ListIndex(CodeList::kTabs10)] = "GOLD";
    testing::WriteFile(DoorFile("TABS10.LST"), TenCodes());
    // What the pass before wrote has to go first, or the second case would find the full log and
    // fail for the wrong reason.
    fs::remove(DoorFile("TABS.LOG"));
    fs::remove(HomeFile("receipt.7"));
    // With the limit at 5000 bytes this file has room for ten more, too few for a record or a
    // receipt, while the other files stay far below the limit.
    testing::WriteFile(dir_.path() / c.full_file, std::string(4990, 'x'));
    // The redemption runs in a child process, so the size limit and the changes in memory end with
    // it. Its files remain, and the checks below read them. Exit code 7 says that the caller saw
    // the expected verdict.
    EXPECT_EXIT(
        {
          paxly::testing::LimitFileSize(5000);
          Type("code3\r");
          RedeemCode(store_, 'T');
          const bool told = RowText(16, 33, 47) == (c.taken ? "NUMBER ACCEPTED" : "NOT PROCESSED  ");
          std::exit(told ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "")
        << c.name;
    const std::string list = testing::ReadFile(DoorFile("TABS10.LST"));
    const std::string log = Door("TABS.LOG").value_or("");
    EXPECT_EQ(c.taken, list.find("CODE3\r\n") == std::string::npos) << c.name;
    EXPECT_EQ(c.taken, log.find("Number Redeemed......: CODE3") != std::string::npos) << c.name;
    EXPECT_EQ(c.taken ? "GOLD" : "BRONZE", UserRecordOnDisk().Profile()) << c.name;
    // The write that failed must leave no part of itself behind, so the full file still holds its
    // 4990 characters and nothing else.
    EXPECT_EQ(testing::ReadFile(dir_.path() / c.full_file), std::string(4990, 'x')) << c.name;
  }
}

// ---- The account change -------------------------------------------------------------------

TEST_F(RedeemFixture, Wildcat4TakesCreditsMinutesProfileAndDaysIntoTheUserRecord) {
  Board('4');
  Offer(CodeList::kTabs25);
  const std::size_t i = ListIndex(CodeList::kTabs25);
  // The blanks at the end are deliberate: the user record and the caller's profile get GOLD
  // without them, while the change notice prints the level at its full ten characters.
  records_.codes.CodeLevel[i] = "GOLD      ";
  records_.codes.CodeDays[i] = 30;
  records_.codes.CodeMinutes[i] = 120;
  // The order is netmail, account balance, billing. Netmail goes from 10 to 15, billing ends at 7,
  // and 2000 on top of kMax - 1000 would pass the maximum.
  records_.codes.Credits[i] = CodeCredits{5, 2000, 7};
  testing::WriteFile(DoorFile("TABS25.LST"), "G0LD\r\n");
  Redeem('T', "g0ld\r");

  const UserRecord record = UserRecordOnDisk();
  EXPECT_EQ(kMax, record.AccountBalance());  // capped
  EXPECT_EQ(15, record.NetmailBalance());
  EXPECT_EQ(7, record.BillingCredits());
  EXPECT_EQ("GOLD", record.Profile());
  // The 30 days count from the old expiry date, 31 December 2026, not from today, 22 December,
  // which would give 21 January.
  EXPECT_EQ(DayNumber(30, 1, 2027), record.ExpiryDay());
  // The minutes are on the sixth line of SYSINFO.DAT.
  EXPECT_EQ("120", TextFileLines(testing::ReadFile(NodeDirectory() / "SYSINFO.DAT"))[5]);
  EXPECT_EQ("GOLD", store_.CallerProfile());
  const std::string notice = testing::ReadFile(HomeFile("lastchg.7"));
  EXPECT_NE(std::string::npos, notice.find("Numbers type.........: $25.00\r\n"));
  EXPECT_NE(std::string::npos, notice.find("Upgraded from........: BRONZE\r\n"
                                           "Upgraded to..........: GOLD      \r\n"));
  EXPECT_NE(std::string::npos, notice.find("Current Expire Date..: 12/31/26\r\n"
                                           "New user Expire Date.: 01/30/27\r\n"));
  // The code's log first: it is written before the code leaves its list.
  EXPECT_NE(std::string::npos, Log().find("* Updated TABS.LOG\r\n"
                                          "          * Created TABS LASTCHG.7\r\n"
                                          "          * Created TABS RECEIPT.7\r\n"
                                          "          * Created BATCH7.BAT\r\n"));
}

// "NONE", and the empty level of a CODES.DAT the setup program never saved, leave the
// profile alone; a code can also remove the expiry date.
TEST_F(RedeemFixture, NoLevelKeepsTheProfileAndRemoveExpiryClearsTheDate) {
  for (const char* level : {"NONE", ""}) {
    // Writes the user record afresh, so the second pass again starts with an expiry date to
    // remove.
    Board('4');
    Offer(CodeList::kBbs10);
    records_.codes.CodeLevel[ListIndex(CodeList::kBbs10)] = level;
    records_.codes.CodeRemoveExpiry[ListIndex(CodeList::kBbs10)] = true;
    testing::WriteFile(DoorFile("BBS10.LST"), "ONE\r\n");
    Redeem('9', "ONE\r");
    EXPECT_EQ("BRONZE", UserRecordOnDisk().Profile()) << level;
    EXPECT_EQ(kNoDate, UserRecordOnDisk().ExpiryDay()) << level;
  }
}

// The removed expiry stays removed for an order later in the call, whose days would
// otherwise put a date back (until the basket is emptied).
TEST_F(RedeemFixture, AnExpiryRemovedByACodeStaysRemovedThroughALaterOrder) {
  Board('4');
  Offer(CodeList::kBbs10);
  records_.codes.CodeRemoveExpiry[ListIndex(CodeList::kBbs10)] = true;
  testing::WriteFile(DoorFile("BBS10.LST"), "ONE\r\n");
  Redeem('9', "ONE\r");
  // Stops here if the date is still there, since the rest could not show that it stays removed.
  ASSERT_EQ(kNoDate, UserRecordOnDisk().ExpiryDay());

  BasketLine month;
  month.Description = "One more month";
  month.Quantity = 1;
  month.QuantityValue = 1;
  month.ChangeProfile = true;
  // The later order also changes the profile, which shows that it is applied and that just its
  // days are held back.
  month.NewProfile = "SILVER";
  month.ExpireDays = 30;
  AppendBasketLine(basket_, month);
  const UpgradeOutcome outcome = ApplyUpgrades(store_);
  EXPECT_TRUE(outcome.expiry_removed);
  EXPECT_EQ(kNoDate, UserRecordOnDisk().ExpiryDay());
  EXPECT_EQ("SILVER", UserRecordOnDisk().Profile());
  EXPECT_NE(std::string::npos, WriteUpgradeLines(store_, outcome).find("Expire Date REMOVED"));

  // Emptying the basket ends the effect of the removal, so the same line ordered again gives the
  // user a date.
  ClearStoreBasket(store_);
  AppendBasketLine(basket_, month);
  EXPECT_FALSE(ApplyUpgrades(store_).expiry_removed);
  EXPECT_NE(kNoDate, UserRecordOnDisk().ExpiryDay());
}

TEST_F(RedeemFixture, Wildcat3TakesMinutesAndProfileIntoUserInfo) {
  Board('3');
  Offer(CodeList::kPrivate2);
  const std::size_t i = ListIndex(CodeList::kPrivate2);
  records_.codes.CodeLevel[i] = "SILVER";
  records_.codes.CodeMinutes[i] = 45;
  testing::WriteFile(DoorFile("PRIVATE2.LST"), "P2\r\n");
  Redeem('R', "P2\r");
  const std::vector<std::string> lines = TextFileLines(testing::ReadFile(NodeDirectory() / "USERINFO.DAT"));
  // The line count must not change, and the checks by index below depend on it.
  ASSERT_EQ(19u, lines.size());
  // In USERINFO.DAT the minutes are on the eighth line and the profile on the twelfth, where Board
  // put BRONZE.
  EXPECT_EQ("45", lines[7]);
  EXPECT_EQ("SILVER", lines[11]);
  EXPECT_EQ("line 1", lines[0]);
  EXPECT_NE(std::string::npos, testing::ReadFile(DoorFile("PRIVATE.LOG")).find("PRIVATE number redeemed"));
}

}  // namespace
}  // namespace paxly
