#pragma once
// Test support: a Store for one visit on the door fakes (door_fixture.h), with the item
// files of the test's directory, and the PaymentInfo of its checkout.

#include <gtest/gtest.h>

#include "door/payment/payment_info.h"
#include "door/screen/door_fixture.h"
#include "door/store/store.h"

namespace paxly::testing {

class StoreFixture : public DoorFixture {
 protected:
  StoreFixture()
      : wait_clock_(clock_),
        items_(dir_.path(), services_, wait_clock_),
        store_{io_, screen_, services_, calendar_, state_, records_, basket_, account_, items_,
               {}, {}} {}

  DoorWaitClock wait_clock_;
  ItemFiles items_;
  StoreState state_;
  StoreRecords records_;
  OrderBasket basket_;
  NodeAccount account_;
  Store store_;
  PaymentInfo payment_;
};

}  // namespace paxly::testing
