/*
 * Checks the text and file names of the ATS and SYSOP.CHG records, and how successive orders
 * number the day's ATS files. Fixture tests set a payment and the day, write through
 * WriteAtsRecord or build a line directly, then compare the door directory's files or the line
 * itself. State passes from one order to the next only through ATS.SEQ and the day's file, so the
 * order of calls within a test matters. One test runs two nodes on two threads over the same
 * directory.
 */
#include "door/record/processor_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <semaphore>
#include <thread>
#include <utility>

#include "door/record/order_fixture.h"
#include "door/record/record_order.h"

namespace paxly {
namespace {

using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

TEST(AtsFileName, MonthDayAndSequenceEachOneCharacter) {
  struct Case {
    int month, day, sequence;
    const char* name;
  };
  // Month and day are shifted by one, so December is the 13th character, C, and the 31st the 32nd,
  // V. Sequence 36 is the last with a character, Z; 37 adds none, which leaves that name one
  // character shorter.
  const Case cases[] = {
      {6, 15, 1, "6F0AB123.ATS"},  {6, 15, 0, "6F0AB123.ATS"}, {1, 1, 2, "111AB123.ATS"},
      {9, 10, 11, "9AAAB123.ATS"}, {10, 31, 36, "AVZAB123.ATS"}, {12, 31, 37, "CVAB123.ATS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtsFileName(c.month, c.day, c.sequence, "AB123"), c.name) << c.sequence;
  }
}

// Counts commas outside quotes, plus one. A plain toggle is enough because Quoted leaves no double
// quote inside a field.
int CountFields(const std::string& line) {
  int fields = 1;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++fields;
  }
  return fields;
}

class AtsFileTest : public testing::OrderFixture {
 protected:
  AtsFileTest() { CheckOrder(); }
  std::string Record() {
    payment_.TransactionNumber = "1";
    return WriteAtsRecord(store_, payment_);
  }
  void SetToday(int month, int day) { clock_.SetNow({2026, month, day, 0, 10, 0, 0, 0}); }
};

TEST_F(AtsFileTest, SequenceAcrossOrdersRemovedFilesAndDays) {
  EXPECT_EQ(Record(), "CM0XY789.ATS");  // ATS.SEQ created with today and 0: sequence 1
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n1\r\n");
  // ATS.SEQ now holds today and 1, whose file exists, so no number is taken and the one line
  // already there makes this record 2.
  EXPECT_EQ(Record(), "CM0XY789.ATS");  // same file, record 2, ATS.SEQ unchanged
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n1\r\n");
  const std::string two = DoorText("CM0XY789.ATS");
  EXPECT_NE(two.find("\"XY789\",\"\",,1,26/12/22,"), std::string::npos);
  EXPECT_NE(two.find("\"XY789\",\"\",,2,26/12/22,"), std::string::npos);

  // With its file gone, sequence 1 leads to 2, whose character is 1, and counting lines in the new
  // empty file starts the records at 1 again.
  fs::remove(DoorFile("CM0XY789.ATS"));  // sent to ATS by the sysop
  EXPECT_EQ(Record(), "CM1XY789.ATS");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n2\r\n");
  EXPECT_NE(DoorText("CM1XY789.ATS").find(",,1,"), std::string::npos);

  SetToday(12, 23);  // a new day starts at 1 again
  EXPECT_EQ(Record(), "CN0XY789.ATS");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46377\r\n1\r\n");
  EXPECT_EQ(fs::status(DoorFile("CN0XY789.ATS")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

// Another node on the fixture's door directory, with the fixture's setup and basket, on a
// clock of its own.
struct OtherNode {
  // Members are initialised in declaration order, so io, calendar, screen and services must stay
  // declared ahead of what is built from them.
  OtherNode(const fs::path& directory, Clock& clock, const StoreRecords& records,
            const OrderBasket& basket)
      : io(caller, local, console, clock, nullptr,
           Environment{{"PAXLY_DRIVE_C", directory.string()}}, nullptr, directory),
        calendar(clock),
        screen(io, calendar),
        services(screen, calendar, "8"),
        parts(io, screen, services, calendar) {
    parts.state.NodeId = "8";
    parts.records = records;
    parts.basket = basket;
  }
  CallerInfo caller;
  LocalScreen local;
  FakeConsole console{true};
  DoorIo io;
  Calendar calendar;
  Screen screen;
  DoorServices services;
  StoreParts parts;
};

// A fake clock whose first sleep, the first wait for a file another node holds, runs
// `on_first_wait` before it.
class FirstWaitClock : public FakeClock {
 public:
  explicit FirstWaitClock(std::function<void()> on_first_wait)
      : on_first_wait_(std::move(on_first_wait)) {}
  void Sleep(std::chrono::milliseconds duration) override {
    // The callback is emptied before it runs, so later sleeps skip it; a second run would join a
    // thread already joined, which throws.
    if (on_first_wait_) std::exchange(on_first_wait_, nullptr)();
    FakeClock::Sleep(duration);
  }

 private:
  std::function<void()> on_first_wait_;
};

TEST_F(AtsFileTest, TwoNodesFirstOrdersOfTheDayShareOneFile) {
  // Node 7 chooses the day's first sequence number and is held before it creates that file,
  // while node 8 records. Node 8 must find ATS.SEQ taken; node 7 is let go on as soon as node
  // 8 waits for it (or when node 8 is done, if it never waits). Had node 7 let ATS.SEQ go
  // before its file existed, node 8 would find no file for the number and start another.
  payment_.TransactionNumber = "1";
  PaymentInfo other_payment = payment_;
  other_payment.CheckFirstName = "Ruth";

  // Both start at 0: held tells the test that node 7 has reached the callback, go_on lets it
  // continue. The flag is set before held is released, so reading it after the acquire is no race.
  std::binary_semaphore held(0), go_on(0);
  bool was_held = false;
  std::string first_name;
  std::exception_ptr first_error;
  std::thread first([&] {
    try {
      first_name = WriteAtsRecord(store_, payment_, [&] {
        was_held = true;
        held.release();
        go_on.acquire();
      });
    } catch (...) {
      // An exception leaving the thread would end the whole test program, so it is kept and
      // rethrown after the join.
      first_error = std::current_exception();
    }
    // Without this, a node 7 that never reached the callback would leave the test waiting on held
    // forever.
    if (!was_held) held.release();
  });
  // Node 7 is never left waiting, whatever fails below.
  struct LetGo {
    // Declared after the thread and so destroyed before it: a failed ASSERT returns early, and
    // destroying a thread still joinable would terminate the program.
    std::binary_semaphore& go_on;
    std::thread& node;
    ~LetGo() {
      if (node.joinable()) {
        go_on.release();
        node.join();
      }
    }
  } let_go{go_on, first};
  held.acquire();
  ASSERT_TRUE(was_held) << "node 7 found a file and chose no new number";

  // Joining here lets node 7 finish its record before node 8 tries again, so node 8 needs exactly
  // one retry and its record is number 2.
  FirstWaitClock clock([&] {
    go_on.release();
    first.join();
  });
  OtherNode other(dir_.path(), clock, records_, basket_);
  const std::string second_name = WriteAtsRecord(other.parts.store, other_payment);
  if (first.joinable()) {
    go_on.release();
    first.join();
  }
  if (first_error) std::rethrow_exception(first_error);

  EXPECT_EQ(other.console.Messages(), std::vector<std::string>{"LOCK RETRY 1"});
  EXPECT_EQ(first_name, "CM0XY789.ATS");
  EXPECT_EQ(second_name, "CM0XY789.ATS");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n1\r\n");
  EXPECT_FALSE(fs::exists(DoorFile("CM1XY789.ATS")));
  const std::string day = DoorText("CM0XY789.ATS");
  const std::size_t second_line = day.find("\r\n") + 2;
  EXPECT_TRUE(day.starts_with("\"XY789\",\"\",,1,26/12/22,\"C\",\"\",\"Mary\",")) << day;
  EXPECT_EQ(day.find("\"XY789\",\"\",,2,26/12/22,\"C\",\"\",\"Ruth\","), second_line) << day;
  EXPECT_EQ(std::count(day.begin(), day.end(), '\n'), 2) << day;
}

TEST_F(AtsFileTest, PastThirtySixFilesADayTheyShareOneName) {
  // No file exists for sequence 36, so 37 is taken and its name has no sequence character. The
  // second order finds that file and leaves ATS.SEQ at 37.
  WriteFile(DoorFile("ATS.SEQ"), "46376\r\n36\r\n");
  EXPECT_EQ(Record(), "CMXY789.ATS");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n37\r\n");
  EXPECT_EQ(Record(), "CMXY789.ATS");
  EXPECT_EQ(DoorText("ATS.SEQ"), "46376\r\n37\r\n");
}

TEST_F(AtsFileTest, RecordFieldsKindsAndQuotes) {
  payment_.OrderTotal = 9.95;
  payment_.CheckFirstName = "Mary \"Bo\"";
  // The trailing backslash would stand right before the closing quote; it must come out as a
  // slash. The total, 9.95, is padded to width 5 and keeps its leading space.
  payment_.PayerStreet = "12 \"Main\", St\\";
  std::string line = AtsRecordLine(store_, payment_, 4);
  ASSERT_TRUE(line.ends_with("\r\n"));
  line.resize(line.size() - 2);
  EXPECT_EQ(CountFields(line), 31);
  EXPECT_EQ(line,
            "\"XY789\",\"\",,4,26/12/22,\"C\",\"\",\"Mary 'Bo'\",\"Doe\",\"John\",\"Doe\","
            "\"12 'Main', St/\",\"Columbus\",\"OH\",\"43215\",\"6145559876\",\"Mary 'Bo' Doe\",,"
            "\"1043\", 9.95,\"044000037\",\"123456789012\",\"Gold membership\",\"\","
            "\"123456789\",F,F,,\"JS\",\"\",\"\"");
  payment_.BusinessCheck = true;
  EXPECT_NE(AtsRecordLine(store_, payment_, 1).find(",\"B\","), std::string::npos);
  // BusinessCheck is still true here, so this also shows that paperless wins over the kind of
  // check.
  records_.card.AtsPaperless = 1;
  EXPECT_NE(AtsRecordLine(store_, payment_, 1).find(",\"E\","), std::string::npos);
  records_.card.AtsPaperless = 0;
  PaymentInfo card;
  card.PaidByCard = true;
  card.CardNumber = "4111111111111111";
  card.CardholderName = "Card Holder";
  const std::string card_line = AtsRecordLine(store_, card, 1);
  EXPECT_EQ(card_line.find("4111"), std::string::npos);
  EXPECT_NE(card_line.find(",\"C\",\"\",\"\",\"\","), std::string::npos);
}

TEST_F(AtsFileTest, SysopChgKeepsItsFieldCountWhateverTheCallerTyped) {
  // The fixture's constructor filled in a check; starting from an empty payment keeps its details
  // out of the card order.
  payment_ = PaymentInfo{};
  CardOrder();
  payment_.CardholderName = "Jo \"The Hammer\", Doe";
  payment_.PayerCity = "\",\",\"";
  std::string line = SysopChgLine(store_, payment_);
  line.resize(line.size() - 2);
  EXPECT_EQ(CountFields(line), 25);
  EXPECT_NE(line.find(",\"Jo 'The Hammer', Doe\",\"12 Main St\",\"',','\","), std::string::npos);
}

}  // namespace
}  // namespace paxly
