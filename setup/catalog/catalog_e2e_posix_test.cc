// The catalogue editors end to end: paxsetup on the sysop's pseudo-terminal builds items in a
// demo store, the files are compared byte for byte with records built by the common/
// encoders, and the door then shows the items to a caller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/category_table.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "common/profiles.h"
#include "test/e2e/harness.h"
#include "tools/demo_store.h"

namespace paxly::e2e {
namespace {

constexpr char kAnyKey[] = "] to continue!";
constexpr char kCtrlY[] = "\x19";
constexpr char kBrowseHelp[] = "Select [E]dit Item to turn on the edit prompts!";
constexpr char kEditHelp[] = "Select the field that you would like to edit!";

std::string Record(const ItemRecord& item) {
  const auto bytes = item.Encode();
  return std::string(bytes.begin(), bytes.end());
}

class CatalogSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(setup_.Dir(), demo);
  }

  // paxsetup to its main menu. "4": Wildcat 4.xx for this run, so no WCSEC.DAT refresh.
  void StartSetup() {
    ASSERT_TRUE(setup_.Start(ConsoleOnly(PAXSETUP_PATH, {"4"})));
    ASSERT_TRUE(setup_.WaitForSysopText(kAnyKey));
    setup_.TypeLocal(" ");
    ASSERT_TRUE(setup_.WaitForSysopText("[Main Setup Menu]"));
  }

  void Type(std::string_view keys, std::string_view then_shown) {
    setup_.TypeLocal(keys);
    ASSERT_TRUE(setup_.WaitForSysopText(then_shown)) << "after typing " << keys;
  }

  // Main menu V and a category letter: the items editor on it.
  void OpenItems(char letter) {
    Type("V", "Which Category [A-J] e[X]it):");
    Type(std::string(1, letter), kBrowseHelp);
  }

  // Waits for the edit mode's field prompt after a field key.
  void Field(std::string_view keys) { Type(keys, kEditHelp); }

  void LeaveToMenu() { Type("X", "[Main Setup Menu]"); }

  void Quit() {
    setup_.TypeLocal("X");
    ASSERT_TRUE(setup_.ExitsWith(0));
  }

  DoorProcess setup_;
};

TEST_F(CatalogSetup, ItemsAddedEditedCopiedAndDeletedReachTheFilesAndTheDoor) {
  std::filesystem::remove(setup_.Dir() / "ITEMS_B.DAT");
  std::filesystem::remove(setup_.Dir() / "ITEMS_C.DAT");
  StartSetup();

  // Two items in category B.
  OpenItems('B');
  Type("A", "[EDIT MODE]");
  Field(std::string("A") + "Red Widget\r");
  Type("C", "[Cost - Maximum Quanity - Credits]");
  Type(std::string("A") + kCtrlY + "12.50\r", "12.50");
  Type(std::string("B") + kCtrlY + "5\r", "[PRESS (X) to eXit and Update Item]");
  Field("X");
  Type("X", kBrowseHelp);
  Type("A", "[EDIT MODE]");
  Field(std::string("A") + "Blue Widget\r");
  Type("C", "[Cost - Maximum Quanity - Credits]");
  Type(std::string("A") + kCtrlY + "7.25\r", "7.25");
  Type(std::string("B") + kCtrlY + "2\r", "[PRESS (X) to eXit and Update Item]");
  Field("X");
  Type("X", kBrowseHelp);
  ASSERT_TRUE(setup_.Sysop().Contains("Blue Widget"));

  // The second one's price and detailed description.
  Type("E", "[EDIT MODE]");
  Type("C", "[Cost - Maximum Quanity - Credits]");
  Type(std::string("A") + kCtrlY + "9.99\r", "9.99");
  Field("X");
  Type("M", "[F1 = Done -  F10 = Clear]");
  setup_.TypeLocal("Bright blue, in a box");
  setup_.PressKey(Key::kF1);
  ASSERT_TRUE(setup_.WaitForSysopText(kEditHelp));
  Type("X", kBrowseHelp);

  // Copied to category C over the item added there.
  setup_.PressKey(Key::kF1);
  ASSERT_TRUE(setup_.WaitForSysopText("Item copied to the CLIPBOARD!!"));
  LeaveToMenu();
  OpenItems('C');
  Type("A", "[EDIT MODE]");
  Type("X", kBrowseHelp);
  setup_.PressKey(Key::kF4);
  ASSERT_TRUE(setup_.WaitForSysopText("Item pasted from the CLIPBOARD!!"));
  LeaveToMenu();

  // The first item of B deleted.
  OpenItems('B');
  ASSERT_TRUE(setup_.Sysop().Contains("Red Widget"));
  Type("D", "Delete this Item FOREVER [Y/N]");
  Type("Y", "Blue Widget");
  LeaveToMenu();
  Quit();

  ItemRecord blue = ItemRecord::New(0);
  blue.Description = "Blue Widget";
  blue.ItemCost = 9.99;
  blue.MaxQuantity = 2;
  blue.DetailLines.fill(std::string(50, ' '));
  blue.DetailLines[0] = "Bright blue, in a box" + std::string(29, ' ');
  EXPECT_EQ(Record(blue), setup_.ReadFile("ITEMS_B.DAT"));
  EXPECT_EQ(Record(blue), setup_.ReadFile("ITEMS_C.DAT"));

  // The door shows them to a caller, in a store with the files paxsetup wrote.
  DoorProcess door;
  DemoStoreOptions demo;
  demo.caller_name = "JOHN CALLER";
  demo.com_port = 1;
  WriteDemoStore(door.Dir(), demo);
  for (const char* name : {"ITEMS_B.DAT", "ITEMS_C.DAT", "STORES.DAT"}) {
    door.WriteFile(name, setup_.ReadFile(name).value());
  }
  DoorOptions visit;
  visit.program = PAXLY_PATH;
  visit.args = {"door.cfg"};
  visit.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", door.Dir().string()}};
  ASSERT_TRUE(door.Start(visit));
  ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!"));
  door.TypeCaller(" ");
  ASSERT_TRUE(door.WaitForCallerText("Welcome to the Paxly demo store!"));
  door.TypeCaller(" ");
  ASSERT_TRUE(door.WaitForCallerText("Pick One JOHN"));
  for (const char category : {'B', 'C'}) {
    ASSERT_TRUE(door.WaitForCallerCursorBehind("Pick One JOHN", 64));
    door.TypeCaller(std::string(1, category));
    ASSERT_TRUE(door.WaitForCallerText("rief descriptions"));
    door.TypeCaller("b");
    if (category == 'B') {
      ASSERT_TRUE(door.WaitForCallerText("Brief shows fifteen items a page"));
      door.TypeCaller(" ");
    }
    ASSERT_TRUE(door.WaitForCallerText("Blue Widget")) << category;
    EXPECT_TRUE(door.WaitForCallerText("9.99")) << category;
    EXPECT_FALSE(door.Caller().Contains("Red Widget")) << category;
    door.TypeCaller("q");
  }
}

// A store built from nothing: an empty directory, paxsetup's SYSTEM.CFG, one category and
// one item, then a local visit of the door that finds the item.
TEST(CatalogFromNothing, AnEmptyDirectoryBecomesAStoreTheDoorShows) {
  DoorProcess setup;
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  const auto type = [&](std::string_view keys, std::string_view then_shown) {
    setup.TypeLocal(keys);
    return setup.WaitForSysopText(then_shown);
  };
  ASSERT_TRUE(type("M", "[SYSTEM.CFG]"));
  ASSERT_TRUE(type("X", "[Main Setup Menu]"));
  ASSERT_TRUE(type("C", "[ALT K-T] Age"));
  ASSERT_TRUE(type(std::string("A") + kCtrlY + "Memberships\r", "Memberships"));
  ASSERT_TRUE(type("X", "[Main Setup Menu]"));
  ASSERT_TRUE(type("VA", kBrowseHelp));
  ASSERT_TRUE(type("A", "[EDIT MODE]"));
  ASSERT_TRUE(type("AGold membership\r", kEditHelp));
  ASSERT_TRUE(type("C", "[PRESS (X) to eXit and Update Item]"));
  ASSERT_TRUE(type(std::string("A") + kCtrlY + "25\r", "25.00"));
  ASSERT_TRUE(type(std::string("B") + kCtrlY + "1\rX", kEditHelp));
  ASSERT_TRUE(type("X", kBrowseHelp));
  ASSERT_TRUE(type("X", "[Main Setup Menu]"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.ExitsWith(0));

  DoorProcess door;
  for (const char* name : {"SYSTEM.CFG", "STORES.DAT", "ITEMS_A.DAT", "CARD.DAT", "CODES.DAT",
                           "OLPREF.DAT"}) {
    door.WriteFile(name, setup.ReadFile(name).value());
  }
  door.WriteDoorConfig();
  DoorOptions visit;
  visit.program = PAXLY_PATH;
  visit.args = {"door.cfg", "/L"};
  visit.line = CallerLine::kNone;
  visit.env = {{"WCNODEID", "1"}};
  ASSERT_TRUE(door.Start(visit));
  ASSERT_TRUE(door.WaitForSysopText("Please enter your name:"));
  door.TypeLocal("Sam Sysop\r");
  ASSERT_TRUE(door.WaitForSysopText("Press [Any Key] to continue!"));
  door.TypeLocal(" ");
  ASSERT_TRUE(door.WaitForSysopText("Pick One Sam"));
  ASSERT_TRUE(door.WaitForSysopText("Memberships"));
  door.Settle();
  door.TypeLocal("a");
  ASSERT_TRUE(door.WaitForSysopText("rief descriptions"));
  door.TypeLocal("b");
  ASSERT_TRUE(door.WaitForSysopText("Gold membership")) << door.Report();
  EXPECT_TRUE(door.WaitForSysopText("25.00"));
}

}  // namespace
}  // namespace paxly::e2e
