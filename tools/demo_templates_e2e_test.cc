// The CUSTOM.TXT and LOG.DAT that make_demo_store ships as examples for a sysop to copy: a
// card order in the demo store leaves the custom processor's line and the sysop's log block,
// each macro of the templates filled in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/demo_store_visit.h"

namespace paxly::e2e {
namespace {

class DemoTemplatesVisit : public DemoStoreVisit {
 protected:
  DemoStoreOptions Demo() const override {
    DemoStoreOptions demo = DemoStoreVisit::Demo();
    demo.processor_examples = true;
    return demo;
  }
};

TEST_F(DemoTemplatesVisit, ACardOrderLeavesTheProcessorLineAndTheLogBlock) {
  StartToMenu();
  TagSilverMembership();
  PayByCard();
  ASSERT_TRUE(door_.WaitForCallerTextAt(12, 18, "<<      YOUR ORDER HAS BEEN RECORDED!      >>"));
  ASSERT_TRUE(WaitMenu());

  // One line per order, every field quoted or a bare amount: no macro left unfilled.
  const std::string line = File("DEMOPAY.TXT");
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_EQ(line.find('@'), std::string::npos) << line;
  EXPECT_EQ(line.rfind("\"12/22/26\",\"P\",\"Visa\",\"John Caller\",", 0), 0u) << line;
  EXPECT_NE(line.find(",10.00,0.00,0.60,10.60\r\n"), std::string::npos) << line;

  const std::string block = File("LOG.001");
  EXPECT_EQ(block.find('@'), std::string::npos) << block;
  EXPECT_EQ(block.rfind("Order of 12/22/26 by JOHN CALLER\r\n", 0), 0u) << block;
  EXPECT_NE(block.find("Silver membership"), std::string::npos) << block;
  EXPECT_NE(block.find("Total:    10.60"), std::string::npos) << block;
  EXPECT_TRUE(Logged("Updated Custom Log File")) << Log();
}

}  // namespace
}  // namespace paxly::e2e
