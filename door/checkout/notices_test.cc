/*
 * Checks the notices by what stands on the screen while they wait for a key. Each test fills in
 * the payment and sometimes the card setup, runs one notice through ScreenAtKeyWait and compares
 * pieces of the saved rows by their row and column. The fixture gives every processor address its
 * own name, so a notice that picks the wrong one shows a different text.
 */
#include "door/checkout/notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "door/screen/door_fixture.h"
#include "door/screen/door_services.h"

namespace paxly {
namespace {

class NoticeTest : public testing::DoorFixture {
 protected:
  // Members are initialised in the order of their declaration, so wait_clock_ has to stay ahead of
  // items_, and store_ has to come after the objects it is built from.
  NoticeTest()
      : wait_clock_(clock_),
        items_(dir_.path(), services_, wait_clock_),
        store_{io_, screen_, services_, calendar_, state_, records_, basket_, account_, items_,
               {}, {}} {
    records_.card.AtsMerchant = {"Test BBS Sales", "PO Box 1", "Erie, PA 16501",
                                 "Voice 814-555-0100"};
    records_.card.CustomCardProcessor = {"Card House", "1 Card Lane", "Cardtown",
                                         "Phone 555-0101"};
    // Differs from the card address in every line, so mixing up the two custom sides cannot go
    // unnoticed.
    records_.card.CustomCheckProcessor = {"Check House", "2 Check Lane", "Checktown",
                                          "Phone 555-0102"};
  }

  // Runs `show` and returns rows 1..23 as they stood when it first waited for a key, which
  // is then pressed.
  std::vector<std::string> ScreenAtKeyWait(const std::function<void()>& show) {
    std::vector<std::string> rows;
    // The rows must be saved during the wait, because the notice clears the screen once the key
    // arrives. The space typed here is what lets show() return.
    clock_.OnIdle([&](FakeClock&, MonoTime) {
      // Later idle calls must neither overwrite the saved rows nor type a second key.
      if (!rows.empty()) return;
      for (int row = 1; row <= 23; ++row) rows.push_back(RowText(row));
      Type(" ");
    });
    show();
    return rows;
  }

  DoorWaitClock wait_clock_;
  ItemFiles items_;
  StoreState state_;
  StoreRecords records_;
  OrderBasket basket_;
  NodeAccount account_;
  Store store_;
  PaymentInfo payment_;
};

// Turns the screen's 1-based row and column into 0-based indexes: row 7, column 31 reads rows[6]
// from index 30. A row outside the saved ones throws instead of reading past the end.
std::string At(const std::vector<std::string>& rows, int row, int column, std::size_t n) {
  return rows.at(static_cast<std::size_t>(row - 1)).substr(static_cast<std::size_t>(column - 1), n);
}

TEST_F(NoticeTest, TheCardNoticeNamesTheSellerOfEachProcessor) {
  struct Case {
    PaymentProcessor processor;
    std::string seller;
    std::string block_first;  // row 14 of the processor block, trimmed
  };
  const Case cases[] = {
      {PaymentProcessor::kDragon, "Dragon Business Services Inc.", "Dragon Business Services Inc."},
      {PaymentProcessor::kCustom, "Card House", "Card House"},
      {PaymentProcessor::kAts, "Test BBS Sales", "Test BBS Sales"},
  };
  for (const Case& c : cases) {
    payment_.PaidByCard = true;
    payment_.Processor = c.processor;
    const std::vector<std::string> rows = ScreenAtKeyWait([&] { CardNotice(store_, payment_); });
    // An empty result means the notice never waited for a key; stopping here keeps At from
    // throwing.
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(At(rows, 1, 1, 20), "* IMPORTANT NOTICE *");
    EXPECT_EQ(At(rows, 4, 5, 24), "You have just made a pur");
    EXPECT_EQ(At(rows, 7, 31, c.seller.size()), c.seller);
    // Searches the whole of row 14, since centred names start at a column that depends on their
    // length.
    EXPECT_NE(rows[13].find(c.block_first), std::string::npos) << rows[13];
    // No street, town or telephone is made up for Dragon.
    if (c.processor == PaymentProcessor::kDragon) {
      EXPECT_EQ(At(rows, 14, 27, c.block_first.size()), c.block_first);
      for (int row = 15; row <= 17; ++row) {
        EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)].find_first_of("0123456789"),
                  std::string::npos);
      }
    }
  }
}

TEST_F(NoticeTest, CustomBlocksFollowThePaymentKindAndAreCentred) {
  payment_.Processor = PaymentProcessor::kCustom;
  payment_.PaidByCard = false;
  const std::vector<std::string> rows =
      ScreenAtKeyWait([&] { ShowProcessorBlock(store_, payment_); });
  ASSERT_EQ(rows.size(), 23u);
  // "Check House" is 11 long: (80 - 11) div 2 = column 34.
  EXPECT_EQ(At(rows, 14, 34, 11), "Check House");
  // At 14 characters the same sum gives (80 - 14) div 2 = column 33.
  EXPECT_EQ(At(rows, 17, 33, 14), "Phone 555-0102");
}

TEST_F(NoticeTest, TheCheckCompletionIsWordedByTheCheckProcessor) {
  struct Case {
    PaymentProcessor processor;
    const char* row2;
    const char* row10;
  };
  const Case cases[] = {
      {PaymentProcessor::kDragon, "Your transaction is now complete.   If you paid",
       "BBS DOLLARS DIRECT (TM)"},
      {PaymentProcessor::kCustom, "Your transaction is now complete.  You have paid",
       "                                            Thank you for your purchase!"},
      {PaymentProcessor::kAts, "This transaction processed by:  \"AUTOMATED",
       "Sysops: ask Automated Transaction Services, Inc."},
  };
  for (const Case& c : cases) {
    // Both fields are set: this one picks the wording, payment_.Processor the block below it.
    records_.card.CheckProcessor = c.processor;
    payment_.Processor = c.processor;
    const std::vector<std::string> rows =
        ScreenAtKeyWait([&] { CheckCompletionNotice(store_, payment_); });
    ASSERT_EQ(rows.size(), 23u);
    // Rows 2 and 10 hold the first and the last of the nine lines, so a set of lines that is
    // shifted or cut short fails at one end.
    EXPECT_EQ(At(rows, 2, 5, std::string(c.row2).size()), c.row2);
    EXPECT_EQ(At(rows, 10, 5, std::string(c.row10).size()), c.row10);
  }
}

}  // namespace
}  // namespace paxly
