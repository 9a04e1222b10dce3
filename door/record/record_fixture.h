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
#include "door/screen/wildcat_node.h"
#include "door/store/store.h"

namespace paxly::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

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

  // Node 7's USERINFO.DAT of a Wildcat 3.xx board (line 12 the profile, the others "x"),
  // read into the account as at the start of a remote visit.
  void StartWildcat3Node(const std::string& profile) {
    state_.Wildcat3 = true;
    state_.LocalVisit = false;
    records_.system.BbsType = '3';
    std::filesystem::create_directories(NodeDirectory());
    std::string lines;
    for (int i = 1; i <= 19; ++i) lines += (i == 12 ? profile : "x") + std::string("\r\n");
    WriteFile(NodeDirectory() / "USERINFO.DAT", lines);
    ReadNodeFiles(LocateNode("C:\\WC\\", "7", '3', DosLookup(), dir_.path()), account_,
                  calendar_.TodayNumber(), services_);
    account_.short_profile = profile;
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
