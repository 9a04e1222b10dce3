// Whole visits of the door: the paxly program started as a BBS starts it, the caller on a
// socketpair and the sysop at a terminal, both read back through a terminal emulator.

#include <gtest/gtest.h>

#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {
namespace {

class StoreVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    demo.protocol_driver = PAXDSZ_PATH;
    WriteDemoStore(door_.Dir(), demo);
  }

  DoorOptions Options() const {
    DoorOptions o;
    o.program = PAXLY_PATH;
    o.args = {"door.cfg"};
    o.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door_.Dir().string()}};
    return o;
  }

  DoorProcess door_;
};

TEST_F(StoreVisit, Explore) {
  ASSERT_TRUE(door_.Start(Options()));
  door_.Settle(std::chrono::milliseconds(1500));
  std::cout << door_.Report();
  door_.TypeCaller("x");
  door_.Settle(std::chrono::milliseconds(2500));
  std::cout << door_.Report();
  door_.TypeCaller("x");
  door_.Settle(std::chrono::milliseconds(2500));
  std::cout << door_.Report();
}

}  // namespace
}  // namespace paxly::e2e
