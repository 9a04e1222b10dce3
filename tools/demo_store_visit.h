#pragma once
// Test support for whole visits of the demo store: the paxly program started as a BBS starts
// it on node 1 for JOHN CALLER on COM1, the caller on a socketpair and the sysop at a
// terminal (test/e2e/harness.h), and the walks that most visits share: from the start to
// the main menu, into a category, tagging an item, paying, the payer's lines of card and
// check entry, and the board made Wildcat 4.xx. The including test target defines
// PAXLY_PATH, the door program's path, and links what it uses (the node files need
// paxly_screen).

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "common/shared_file.h"
#include "common/system_config.h"
#include "door/screen/user_record.h"
#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {

class DemoStoreVisit : public ::testing::Test {
 protected:
  // The demo store of every visit; a fixture that wants more of it overrides this.
  virtual DemoStoreOptions Demo() const {
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    return demo;
  }

  void SetUp() override { WriteDemoStore(door_.Dir(), Demo()); }

  // Under faketime ten times faster than real time by default, so the hints' pauses, the
  // alarms and the recording box's waits pass quickly; empty for real time.
  DoorOptions Options() const {
    DoorOptions o;
    o.program = PAXLY_PATH;
    o.args = {"door.cfg"};
    o.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door_.Dir().string()}};
    o.faketime = faketime_;
    return o;
  }

  // A file of the door's directory, empty when there is none.
  std::string File(const std::string& name) const { return door_.ReadFile(name).value_or(""); }
  std::string Log() const { return File("GUESTLOG.001"); }
  // The activity log holds `text` as an event line.
  bool Logged(const std::string& text) const {
    return Log().find("          * " + text) != std::string::npos;
  }

  // The menu throws away keys typed before its prompt is ready; it is ready when the
  // cursor stands at the key column behind "Pick One JOHN ---==> ".
  ::testing::AssertionResult WaitMenu() {
    if (auto shown = door_.WaitForCallerText("Pick One JOHN"); !shown) return shown;
    return door_.WaitForCallerCursorBehind("Pick One JOHN", 64);
  }

  // From the start to the main menu: the about box and the greeting each wait for a key.
  void StartToMenu(const DoorOptions& options) {
    ASSERT_TRUE(door_.Start(options));
    ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(door_.WaitForCallerText("Welcome to the Paxly demo store!"));
    door_.TypeCaller(" ");
    ASSERT_TRUE(WaitMenu());
  }
  void StartToMenu() { StartToMenu(Options()); }

  // Main menu -> category -> brief view (the category help is shown the first time).
  void OpenBrief(char category, bool first_time = true) {
    door_.TypeCaller(std::string(1, category));
    ASSERT_TRUE(door_.WaitForCallerText("rief descriptions"));
    door_.TypeCaller("b");
    if (first_time) {
      ASSERT_TRUE(door_.WaitForCallerText("Brief shows fifteen items a page"));
      door_.TypeCaller(" ");
    }
    ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
  }

  // In the brief view: "B" and the item number; the quantity when asked for.
  void BuyInBrief(int number, int quantity = 0) {
    door_.TypeCaller("b");
    ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy"));
    door_.TypeCaller(std::to_string(number) + "\r");
    if (quantity > 0) {
      ASSERT_TRUE(door_.WaitForCallerText("How many of this Item would you like"));
      door_.TypeCaller(std::to_string(quantity) + "\r");
    }
    ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
  }

  // From the main menu: the silver membership (category A, item 1) tagged, back at the menu.
  void TagSilverMembership() {
    OpenBrief('a');
    BuyInBrief(1);
    door_.TypeCaller("q");
    ASSERT_TRUE(WaitMenu());
  }

  // From the main menu: the gold membership (category A, item 2) tagged, back at the menu.
  void TagGoldMembership() {
    OpenBrief('a');
    BuyInBrief(2);
    door_.TypeCaller("q");
    ASSERT_TRUE(WaitMenu());
  }

  // From the main menu: "Pay", and the order ordered from its last look.
  void PayForTheBasket() {
    door_.TypeCaller("$");
    ASSERT_TRUE(door_.WaitForCallerText("Order NOW"));
    door_.TypeCaller("$");
  }

  // Waits for the label of an entry line, then types its answer.
  void Line(int row, const char* label, const std::string& keys) {
    ASSERT_TRUE(door_.WaitForCallerTextAt(row, 5, label)) << label;
    door_.TypeCaller(keys);
  }

  // Card entry up to the number, for John Caller of Columbus, Ohio.
  void CardHolder() {
    Line(2, "Card Holders Name", "john caller\r");
    Line(3, "Street", "1 main street\r");
    Line(4, "City", "columbus\r");
    Line(5, "Country", "\r");
    Line(6, "State", "oh\r");
    Line(7, "Zip Code", "43215\r");
    Line(8, "Telephone", "6145550100");
  }

  // Check entry's three choices after the check notice: `bank` "u" or "c", a check ready,
  // `kind` "p" or "b"; ready for line A.
  void CheckKinds(char bank, char kind) {
    ASSERT_TRUE(door_.WaitForCallerText("Is this a US or Canada check [U/C] -->"));
    door_.TypeCaller(std::string(1, bank));
    ASSERT_TRUE(door_.WaitForCallerText("Do you have a check ready? [Y/N] -->"));
    door_.TypeCaller("y");
    ASSERT_TRUE(door_.WaitForCallerText("Is this a Personal or Business check [P/B] -->"));
    door_.TypeCaller(std::string(1, kind));
    ASSERT_TRUE(door_.WaitForCallerTextAt(3, 72, "QUIT"));
  }

  // A US personal check's lines up to the check number: John and Jane Caller of Columbus,
  // Ohio, check 1001.
  void JointCheckHolders() {
    Line(2, "First Name ONLY", "john\r");
    Line(3, "Last Name ONLY", "caller\r");
    Line(4, "First Name ONLY", "jane\r");
    Line(5, "Last Name ONLY", "caller\r");
    Line(6, "Street", "1 main street\r");
    Line(7, "City", "columbus\r");
    Line(8, "State", "oh\r");
    Line(9, "Zip Code", "432151234\r");
    Line(10, "Telephone", "6145550100");
    Line(11, "Check Number", "1001\r");
  }

  // From the main menu: pays for the basket with John Caller's Visa card, confirmed;
  // `seller` stands in the card notice of the Visa's processor.
  void PayByCard(const std::string& seller = "Card orders of the demo store") {
    PayForTheBasket();
    ASSERT_TRUE(door_.WaitForCallerText("Pick One --=>"));
    door_.TypeCaller("1");
    CardHolder();
    Line(9, "Credit Card #", "4111-1111-1111-1111\r");
    Line(10, "Expiration Date", "1228\r");
    Confirm('y');
    ASSERT_TRUE(door_.WaitForCallerText(seller));
    door_.TypeCaller(" ");
  }

  // Answers the review of card or check entry.
  void Confirm(char answer) {
    ASSERT_TRUE(door_.WaitForCallerText("Is Info. correct [Y/N/A]"));
    door_.TypeCaller(std::string(1, answer));
  }

  // The board made Wildcat 4.xx: SYSTEM.CFG says so, and node 1's SYSINFO.DAT (nineteen
  // lines "sysinfo 1" ...) and USERREC.BIN (`record`, then "next record") stand beside its
  // door.sys.
  void MakeWildcat4(const UserRecord& record) {
    SilentFileProblemReporter reporter;
    SystemConfig system = LoadSystemConfig(door_.Dir(), reporter);
    system.BbsType = '4';
    SaveSystemConfig(door_.Dir(), system);
    std::string sysinfo;
    for (int i = 1; i <= 19; ++i) sysinfo += "sysinfo " + std::to_string(i) + "\r\n";
    door_.WriteFile("WC/WCWORK/NODE1/SYSINFO.DAT", sysinfo);
    door_.WriteFile("WC/WCWORK/NODE1/USERREC.BIN",
                    std::string(record.bytes().begin(), record.bytes().end()) + "next record");
  }

  // Node 1's user record as the door left it.
  UserRecord NodeUserRecord() const {
    const std::string bytes = File("WC/WCWORK/NODE1/USERREC.BIN");
    UserRecord::Bytes b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    return UserRecord(b);
  }

  std::string faketime_ = "@2026-12-22 10:00:00 x10";
  DoorProcess door_;
};

}  // namespace paxly::e2e
