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
  StoreParts parts_{io_, screen_, services_, calendar_};
  ItemFiles& items_ = parts_.items;
  StoreState& state_ = parts_.state;
  StoreRecords& records_ = parts_.records;
  OrderBasket& basket_ = parts_.basket;
  NodeAccount& account_ = parts_.account;
  Store& store_ = parts_.store;
  PaymentInfo payment_;
};

}  // namespace paxly::testing
