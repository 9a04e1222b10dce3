#pragma once
// Test support: a Store for one visit on the door fakes (door_fixture.h), with the Wildcat
// home C:\WC\ mapped into the test's directory, node id 7, the files of the door's directory
// read and written whole, and a PaymentInfo to record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "door/payment/payment_info.h"
#include "door/screen/door_fixture.h"
#include "door/store/store.h"

namespace paxly::testing {

class RecordFixture : public DoorFixture {
 protected:
  RecordFixture()
      : wait_clock_(clock_),
        items_(dir_.path(), services_, wait_clock_),
        store_{io_, screen_, services_, calendar_, state_, records_, basket_, account_, items_,
               {}, {}} {
    state_.NodeId = "7";
    records_.system = SystemConfig::Defaults();
    records_.system.WildcatHome = "C:\\WC\\";
    records_.preferences.CurrencySign = "$";
    std::filesystem::create_directories(dir_.path() / "wc");
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string DoorText(const std::string& name) const { return ReadFile(DoorFile(name)); }
  std::filesystem::path HomeFile(const std::string& name) const {
    return dir_.path() / "wc" / name;
  }
  std::filesystem::path NodeDirectory() const { return dir_.path() / "wc" / "wcwork" / "node7"; }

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
