// Whole visits of the door: the paxly program started as a BBS starts it, the caller on a
// socketpair and the sysop at a terminal, both read back through a terminal emulator. The
// door directory starts as the demo store (tools/demo_store.h); tests change what they need.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "common/codes_setup.h"
#include "common/item_files.h"
#include "common/shared_file.h"
#include "common/system_config.h"
#include "tools/demo_store_visit.h"

namespace paxly::e2e {
namespace {

using std::chrono::milliseconds;

// WriteItems hands this to ItemFiles. A file error there must not pass unseen, so it becomes an
// exception, which googletest reports as a failure of the running test. Lock retries are only
// progress notices and are dropped.
class ThrowingReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int) override {}
  void OnLockRetryEnd(int) override {}
  void FatalFileError(const std::string& file) override { throw std::runtime_error(file); }
};

// Visits in real time, with paxdsz as the demo store's protocol driver.
class StoreVisit : public DemoStoreVisit {
 protected:
  // Clearing the fixture's fake time leaves the options from Options() on the real clock. A test
  // that needs another clock sets `faketime` on its own DoorOptions, as the idle and paging tests
  // do.
  StoreVisit() { faketime_.clear(); }

  // This applies to the fixture's own store. Tests that build a plain DemoStoreOptions for a
  // second DoorProcess do not pass through here and keep that struct's own driver setting.
  DemoStoreOptions Demo() const override {
    DemoStoreOptions demo = DemoStoreVisit::Demo();
    demo.protocol_driver = PAXDSZ_PATH;
    return demo;
  }

  // Replaces category `letter`'s items with `items`.
  void WriteItems(char letter, const std::vector<ItemRecord>& items) {
    // Starting from no file makes the list exact. The loop below only writes records 0 to size-1,
    // so on top of a longer file nothing would drop the old tail, and the tests that shrink a
    // catalogue rely on that drop. An empty `items` leaves no file at all.
    std::filesystem::remove(door_.Dir() / ItemFileName(letter));
    ThrowingReporter reporter;
    SystemWaitClock clock;
    ItemFiles files(door_.Dir(), reporter, clock);
    // Records are indexed from zero while the caller's prompts count from one: the item written at
    // index 2 is the one bought as "3".
    for (std::size_t i = 0; i < items.size(); ++i) {
      files.WriteItem(letter, static_cast<std::int32_t>(i), items[i]);
    }
  }

  // `position` is zero-based. A MaxQuantity of 1 makes the door buy without asking for a quantity,
  // so a test that wants the "How many" prompt must raise it on the returned record.
  static ItemRecord Item(int position, const std::string& description, double cost) {
    ItemRecord item = ItemRecord::New(position);
    item.Description = description;
    item.ItemCost = cost;
    item.MaxQuantity = 1;
    return item;
  }

  // The names count from one although the positions count from zero, so a name equals the number
  // the caller types: NumberedItems(15) ends with "Thing 15" at position 14.
  static std::vector<ItemRecord> NumberedItems(int count) {
    std::vector<ItemRecord> items;
    for (int i = 0; i < count; ++i) items.push_back(Item(i, "Thing " + std::to_string(i + 1), 1));
    return items;
  }

  // Main menu -> category -> detailed view, the first time in the visit.
  void OpenDetailed(char category) {
    // A failed ASSERT in this helper returns from the helper only, and the calling test carries on
    // with its next wait.
    door_.TypeCaller(std::string(1, category));
    ASSERT_TRUE(door_.WaitForCallerText("rief descriptions"));
    door_.TypeCaller("d");
    // The explanation page comes up once in a visit. On a later opening this wait would run out,
    // so tests that return to the view type the keys themselves.
    ASSERT_TRUE(door_.WaitForCallerText("Brief shows fifteen items a page"));
    door_.TypeCaller(" ");
  }
};

// ---- Start-up and its ends ----------------------------------------------------------------

TEST_F(StoreVisit, WithoutWcnodeidTheNoticeEndsTheVisitEvenLocally) {
  // Each pass has its own process and directory, so files left by the caller's pass cannot
  // influence the local one.
  for (bool local : {false, true}) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.com_port = local ? 0 : 1;
    WriteDemoStore(door.Dir(), demo);
    DoorOptions o = Options();
    // Options() belongs to the fixture, so the drive has to be pointed at this pass's directory,
    // or the door would not see the store written just above.
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    // This removal is the condition under test; the rest of the environment stays as in a normal
    // visit.
    o.env.erase("WCNODEID");
    if (local) {
      o.args.push_back("/l");
      o.line = CallerLine::kNone;
    }
    ASSERT_TRUE(door.Start(o));
    if (local) {
      // A local visit asks for the name before it gets to the notice, so the name must be typed or
      // the notice would not be reached.
      ASSERT_TRUE(door.WaitForSysopText("Please enter your name:"));
      door.TypeLocal("Sam Sysop\r");
    }
    // The same notice is looked for where the person in front of the door sits: the sysop's screen
    // for a local visit, the caller's for a remote one.
    const auto wait = [&](std::string_view text) {
      return local ? door.WaitForSysopText(text) : door.WaitForCallerText(text);
    };
    EXPECT_TRUE(wait("The WCNODEID for this node has not been set!!"));
    // Status 0 with no key pressed: the notice closes the visit as an orderly end, unlike the
    // run-time error further down, which exits with 1.
    EXPECT_TRUE(door.ExitsWith(0, milliseconds(20000)));
    // The activity log must not exist yet, which shows that the visit ended before anything was
    // logged.
    EXPECT_FALSE(door.FileExists("GUESTLOG.001"));
  }
}

TEST_F(StoreVisit, AMissingConfigurationFileIsNamedInTheFatalBox) {
  // `file` is the name on disk to delete and `shown` is the spelling the box prints. They are kept
  // apart because the box does not use the disk's letter case for each of them.
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {{"SYSTEM.CFG", "system.cfg"}, {"STORES.DAT", "stores.dat"},
                        {"OLPREF.DAT", "OLPREF.DAT"}, {"CODES.DAT", "Codes.DAT"}};
  for (const Case& c : cases) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    // The deletion has to come after WriteDemoStore and before Start, so that exactly one file of
    // an otherwise complete store is absent.
    std::filesystem::remove(door.Dir() / c.file);
    DoorOptions o = Options();
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    ASSERT_TRUE(door.Start(o));
    // These checks are EXPECTs tagged with the file name, so one failing file does not keep the
    // remaining cases from running.
    EXPECT_TRUE(door.WaitForCallerText("ERROR!! can not find the file!")) << c.file;
    EXPECT_TRUE(door.WaitForCallerText(c.shown)) << c.file;
    EXPECT_TRUE(door.ExitsWith(0, milliseconds(20000))) << c.file;
  }
}

TEST_F(StoreVisit, AConfigurationFileShorterThanItsRecordStopsWithARuntimeError) {
  for (const char* file : {"SYSTEM.CFG", "STORES.DAT"}) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    // One hundred bytes replace the whole file. It exists and opens, so the door gets past the
    // missing-file box and fails while reading the record.
    door.WriteFile(file, std::string(100, 'x'));
    DoorOptions o = Options();
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    ASSERT_TRUE(door.Start(o));
    // This error goes to the sysop's screen and ends with status 1, whereas a missing file is
    // reported to the caller and ends with status 0.
    EXPECT_TRUE(door.WaitForSysopText("Run-time I/O error")) << file;
    EXPECT_TRUE(door.WaitForSysopText(file)) << file;
    EXPECT_TRUE(door.ExitsWith(1, milliseconds(20000))) << file;
  }
}

TEST_F(StoreVisit, ACallerWithoutAnsiGetsNoansiHlpOrTheBuiltInNotice) {
  for (bool with_help : {true, false}) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    // Neither the drop file nor the node's door.sys says ANSI; the terminal does not answer.
    for (const char* name : {"DOOR.SYS", "WC/WCWORK/NODE1/door.sys"}) {
      std::string text = DoorSysText("JOHN CALLER", 1, 60);
      const std::size_t gr = text.find("\r\nGR\r\n");
      // Both strings are six bytes long, so the lines after the graphics line keep their places.
      // If the line were not found, replace() would throw on the npos position and the test would
      // fail instead of running with ANSI still on.
      text.replace(gr, 6, "\r\nNG\r\n");
      door.WriteFile(name, text);
    }
    // The only difference between the passes: with the file its text is sent and the door leaves
    // by itself, without it the built-in notice appears and a key is needed.
    if (with_help) door.WriteFile("NOANSI.HLP", "Please switch your terminal to ANSI.\r\n");
    DoorOptions o = Options();
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    ASSERT_TRUE(door.Start(o));
    if (with_help) {
      // Raw bytes: the emulator takes the letter after the RIP query as part of it.
      EXPECT_TRUE(door.WaitForCallerBytes("Please switch your terminal to ANSI.\r\n"));
    } else {
      EXPECT_TRUE(door.WaitForCallerText("ANSI is REQUIRED for this program to work properly."));
      // Settling first gives a door that does not wait time to exit, so the Running() check below
      // can tell waiting from leaving.
      door.Settle();
      EXPECT_TRUE(door.Running()) << "the built-in notice waits for a key";
      door.TypeCaller(" ");
    }
    EXPECT_TRUE(door.ExitsWith(0, milliseconds(30000)));
    // Neither kind of notice may be followed by the main menu.
    EXPECT_FALSE(door.Caller().Contains("CATEGORIES"));
  }
}

TEST_F(StoreVisit, ABannedNameIsLoggedShownTheBadnamesScreenAndSentBack) {
  // Four lines with mixed endings: another name, one of 3000 characters to try the reader's line
  // handling, the name behind leading blanks, and the plain name. The last one matches JOHN CALLER
  // although it is in lower case.
  door_.WriteFile("BADNAMES.LST", "someone else\r\n" + std::string(3000, 'x') +
                                      "\r\n  john caller   \njohn caller\r\n");
  door_.WriteFile("BADNAMES.ANS", "You are not welcome in this store.\r\n");
  ASSERT_TRUE(door_.Start(Options()));
  ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("You are not welcome in this store."));
  door_.TypeCaller(" ");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000)));
  EXPECT_FALSE(door_.Caller().Contains("Welcome to the Paxly demo store!"));
  // The raw bytes hold all that was sent during the visit, so this also catches a menu that was
  // drawn and then cleared, which the current screen would no longer show.
  EXPECT_FALSE(door_.CallerBytes().find("CATEGORIES") != std::string::npos);
  // A missing log reads as an empty string, for which the find/rfind comparison below would hold
  // as npos == npos. The later search for the caller's name is what rules out an empty log.
  const std::string failed = door_.ReadFile("failed.log").value_or("");
  // "  john caller   " has a leading blank: only the last line names the caller.
  EXPECT_EQ(failed.find("Bad Number: Name In BADNAMES.LST"),
            failed.rfind("Bad Number: Name In BADNAMES.LST"));
  EXPECT_NE(failed.find("JOHN CALLER               Date: "), std::string::npos);
  // The log names callers: readable by the sysop's account only.
  EXPECT_EQ(std::filesystem::status(door_.PathOf("failed.log")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(Log().find("          * Updated FAILED.LOG"), std::string::npos);
  EXPECT_NE(Log().find("          * Name found in BADNAMES.LST"), std::string::npos);
}

TEST_F(StoreVisit, CodesDatHeldByAnotherNodeIsWaitedForAtRowTwoOfTheSysopsScreenOnly) {
  // The test plays the other node by holding the file open with writing denied to others. The
  // handle sits in an optional so that reset() can close it in the middle of the visit.
  std::optional<OpenResult> held = SharedFile::Open(
      door_.PathOf(std::string(kCodesFileName)),
      OpenOptions{Access::kReadWrite, Sharing::kDenyWrite, Creation::kOpenExisting});
  // The file must be held before the door starts, because the door opens it during start-up and
  // would otherwise pass without a retry.
  ASSERT_EQ(held->status, OpenStatus::kOpened);
  ASSERT_TRUE(door_.Start(Options()));
  ASSERT_TRUE(door_.WaitForSysopTextAt(2, 1, "LOCK RETRY 1"));
  // Seeing 1 and then 2 on the same spot shows that the door keeps trying and counts, rather than
  // printing one message and stopping.
  ASSERT_TRUE(door_.WaitForSysopTextAt(2, 1, "LOCK RETRY 2"));
  EXPECT_FALSE(door_.Caller().Contains("LOCK RETRY"));
  held.reset();  // the other node lets go: the visit goes on
  ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
  EXPECT_FALSE(door_.Caller().Contains("LOCK RETRY"));
  // The retry line must also be gone from the sysop's screen once the lock is free. The check
  // follows the next prompt, so the door has had its chance to clear it.
  EXPECT_FALSE(door_.Sysop().Contains("LOCK RETRY"));
}

TEST_F(StoreVisit, TheMinimumSessionRaisesShortTimeLimitsOnly) {
  struct Case {
    int minutes;
    const char* minimum;
    const char* left;
  };
  // With a minimum of 30, a caller with 20 minutes gets 30 and one with 45 keeps 45. An empty
  // minimum changes nothing, so 20 stays 20.
  const Case cases[] = {{20, "30", "Time Left : 30"}, {45, "30", "Time Left : 45"},
                        {20, "", "Time Left : 20"}};
  for (const Case& c : cases) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    demo.minutes = c.minutes;
    WriteDemoStore(door.Dir(), demo);
    // Loading, changing one field and saving keeps the rest of the demo configuration, so the time
    // shown depends on the minimum alone.
    SystemConfig system = LoadSystemConfigForSetup(door.Dir());
    system.MinimumSession = c.minimum;
    SaveSystemConfig(door.Dir(), system);
    DoorOptions o = Options();
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!"));
    EXPECT_TRUE(door.WaitForSysopTextAt(25, 66, c.left)) << c.minutes << " " << c.minimum;
  }
}

TEST_F(StoreVisit, GreetingsAreShownInOrderAndMissingOnesSkipped) {
  std::filesystem::remove(door_.Dir() / "HELLO1.ANS");
  // The lower-case name is deliberate: the greeting must be found whatever the case of its file
  // name. With numbers 1, 3 and 9 touched here, the gaps between them are covered too.
  door_.WriteFile("hello3.ans", "Third greeting.\r\n");
  door_.WriteFile("HELLO9.ANS", "Ninth greeting.\r\n");
  ASSERT_TRUE(door_.Start(Options()));
  ASSERT_TRUE(door_.WaitForCallerText("Press [Any Key] to continue!"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("Third greeting."));
  // Each greeting waits for its own key, so typing one blank per greeting proves the order: the
  // ninth cannot appear before the third has been dismissed.
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("Ninth greeting."));
  door_.TypeCaller(" ");
  ASSERT_TRUE(WaitMenu());
  EXPECT_EQ(door_.CallerBytes().find("Welcome to the Paxly"), std::string::npos);
}

TEST_F(StoreVisit, StartLinesGoToTheActivityLogAndEmptyCategoriesAreClosed) {
  StartToMenu();
  EXPECT_TRUE(door_.Caller().Contains("[A] BBS Subscriptions"));
  EXPECT_FALSE(door_.Caller().Contains("Not Configured"));
  EXPECT_TRUE(door_.FileExists("ITEMS_D.DAT")) << "counting creates a missing item file";
  EXPECT_TRUE(door_.FileExists("ATS.SEQ"));
  // This is a snapshot taken at the menu. The quit line is written later, which is why the last
  // check calls Log() again after the door has exited.
  const std::string log = Log();
  EXPECT_NE(log.find("[=========================================================================]"),
            std::string::npos);
  EXPECT_NE(log.find("JOHN CALLER                "), std::string::npos);
  EXPECT_NE(log.find("  Started on: "), std::string::npos);
  EXPECT_NE(log.find("          * MAIN MENU"), std::string::npos);
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000)));
  EXPECT_NE(Log().find(" Quit to BBS on: "), std::string::npos);
}

// ---- Browsing -----------------------------------------------------------------------------

TEST_F(StoreVisit, BriefPagesHoldFifteenItemsAndMoreIsOfferedOnlyWhenThereAreMore) {
  // Fifteen and sixteen items sit on the two sides of the page limit: a full single page with
  // nothing to follow, and the smallest catalogue that needs a second page.
  WriteItems('A', NumberedItems(15));
  WriteItems('B', NumberedItems(16));
  StartToMenu();
  OpenBrief('A');
  // Item n of a page stands on row 4 + n, so the fifteenth is on row 19, and item 16 is back on
  // row 5 as the first of page two.
  EXPECT_TRUE(door_.WaitForCallerTextAt(19, 14, "Thing 15"));
  door_.TypeCaller("m");  // the last page: "M" is not offered
  EXPECT_TRUE(door_.WaitForCallerText("OOPS!"));
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());

  // The second argument tells OpenBrief that this is not the first opening, so it must not expect
  // the explanation page.
  OpenBrief('B', false);
  EXPECT_TRUE(door_.WaitForCallerTextAt(19, 14, "Thing 15"));
  door_.TypeCaller("m");
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 14, "Thing 16"));
  // The empty-row checks below need the page to be complete. Checked too early, they could pass or
  // fail on a screen that is still being drawn.
  door_.Settle();
  EXPECT_EQ(door_.Caller().Row(6), "");
  // Row 19 held "Thing 15" on the page before, so an empty row shows that the old page was really
  // wiped.
  EXPECT_EQ(door_.Caller().Row(19), "");
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(Log().find("          * Selected BRIEF DISPLAY"), std::string::npos);
}

TEST_F(StoreVisit, TheItemPromptOfPageTwoTakesEveryItemShownSoFar) {
  WriteItems('A', NumberedItems(30));
  StartToMenu();
  OpenBrief('A');
  door_.TypeCaller("m");
  ASSERT_TRUE(door_.WaitForCallerTextAt(19, 14, "Thing 30"));
  door_.TypeCaller("b");
  // The range names only the items of the current page, yet the prompt accepts any item shown so
  // far; the entries 31 and 3 below test the upper limit and the wider acceptance.
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy [16]-[30 ]"));
  door_.TypeCaller("31\r");
  EXPECT_TRUE(door_.WaitForCallerText("Invalid Item!"));
  // This leaves time for the error message to pass before the next number is typed.
  door_.Settle(milliseconds(1500));
  door_.TypeCaller("3\r");  // an item of page 1
  ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
  // The line end in the pattern makes it exact, since "Ordered Thing 3" alone would also match
  // "Ordered Thing 30". The log is polled because another process writes it.
  ASSERT_TRUE(door_.WaitUntil([&] { return Log().find("* Ordered Thing 3\r\n") != std::string::npos; },
                              "the order of item 3 in the log"));
  door_.TypeCaller("b");
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy"));
  door_.TypeCaller("30\r");
  ASSERT_TRUE(door_.WaitUntil([&] { return Log().find("* Ordered Thing 30") != std::string::npos; },
                              "the order of item 30 in the log"));
}

TEST_F(StoreVisit, GarbageAndEscapeSequencesAtThePromptsChangeNothing) {
  ItemRecord many = Item(0, "Many", 1);
  // The maximum lies above 999 so that the width of the field, not the item's own limit, decides
  // what a long entry becomes.
  many.MaxQuantity = 1500;  // three digits at most: 999
  WriteItems('A', {many});
  StartToMenu();
  // The cursor key sequence contains the letter A. If its bytes were taken as separate keys,
  // category A would open and the menu wait below would fail.
  door_.TypeCaller("\x1b[2J\x1b[A\x01\xff~");
  EXPECT_TRUE(door_.WaitForCallerText("OOPS!"));
  ASSERT_TRUE(WaitMenu());
  OpenBrief('A');
  door_.TypeCaller("b");
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy"));
  door_.TypeCaller("x\x1b[Am;\r1\r");  // no digit among them; an empty entry waits
  ASSERT_TRUE(door_.WaitForCallerText("How many of this Item would you like to purchase [1 - 1500]"));
  door_.TypeCaller("\r0\r");        // nothing, then 0: asked again
  door_.TypeCaller("99999\r");       // the field takes three digits: 999
  ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
  // Of "99999" the field keeps "999", which is within 1500 and is therefore accepted as the
  // quantity.
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 8, " 999"));
  EXPECT_EQ(door_.CallerBytes().find("Invalid Item!"), std::string::npos);
}

// A damaged item file: the first item's description claims 255 characters of its 30 (the
// rest of the field is the zero fill, one byte an escape), and a partial record trails.
// The sysop deletes items while a caller browses them: the caller is told the item is no
// longer offered, the category is counted again and the visit goes on; items added
// meanwhile are shown on the next page drawn.
TEST_F(StoreVisit, ACatalogueThatShrinksOrGrowsUnderTheCallerIsCountedAgain) {
  WriteItems('A', NumberedItems(3));
  StartToMenu();
  OpenBrief('A');
  // The file is replaced while the page is on the caller's screen. The next prompt still says 1 to
  // 3, because the door only notices when it tries to open item 3.
  WriteItems('A', NumberedItems(2));  // item 3 deleted in the setup program
  door_.TypeCaller("d");
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want details on [1]-[3 ]"));
  door_.TypeCaller("3\r");
  ASSERT_TRUE(door_.WaitForCallerText("That item is no longer offered"));
  door_.TypeCaller("b");
  // The upper end has dropped from 3 to 2, which proves the recount. Entering 0 then leaves the
  // prompt without buying.
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy [1]-[2 ]"));
  door_.TypeCaller("0\r");
  ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
  WriteItems('A', NumberedItems(4));  // and two added
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  OpenBrief('A', false);
  ASSERT_TRUE(door_.WaitForCallerText("Thing 4"));
  // The detailed view steps back to the last item there is.
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  // The keys are typed by hand because OpenDetailed waits for the explanation page, which this
  // visit has already shown.
  door_.TypeCaller("a");
  ASSERT_TRUE(door_.WaitForCallerText("rief descriptions"));
  door_.TypeCaller("d");
  ASSERT_TRUE(door_.WaitForCallerText("Thing 1"));
  door_.TypeCaller("nnn");
  ASSERT_TRUE(door_.WaitForCallerText("Thing 4"));
  // The view stands on item 4 when only item 1 is left. Stepping back would aim at item 3, which
  // is gone as well, so the view must fall back to the last item that exists.
  WriteItems('A', NumberedItems(1));
  door_.TypeCaller("p");
  ASSERT_TRUE(door_.WaitForCallerText("That item is no longer offered"));
  // The description field is 30 columns wide: 7 for "Thing 1" and 23 blanks. Comparing the blanks
  // too shows that nothing of an earlier text remains.
  ASSERT_TRUE(door_.WaitForCallerTextAt(6, 23, "Thing 1" + std::string(23, ' ')));
  door_.TypeCaller("q");
  EXPECT_TRUE(WaitMenu());
}

TEST_F(StoreVisit, ADamagedItemFileIsShownWholeAndItsPartialTailIgnored) {
  std::vector<ItemRecord> items = NumberedItems(2);
  // This text is exactly 30 characters, the full width of the field, so that a shorter description
  // drawn after it has the most to cover.
  items[1].Description = "A much longer description here";
  WriteItems('A', items);
  std::string bytes = door_.ReadFile(ItemFileName('A')).value();
  // Offset 2 holds the length byte of the first description and its characters start at offset 3.
  // The escape therefore lands on index 20 of the text, well past the seven characters of "Thing
  // 1".
  bytes[2] = '\xFF';
  bytes[2 + 1 + 20] = '\x1B';
  // Two and a half records must count as two, which the range 1 to 2 in the prompt below confirms.
  bytes += std::string(kItemRecordSize / 2, 'x');
  door_.WriteFile(ItemFileName('A'), bytes);
  StartToMenu();
  OpenBrief('A');
  door_.TypeCaller("d");
  ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want details on [1]-[2 ]"));
  door_.TypeCaller("\x1b");  // the escape key is no digit: the prompt stays
  door_.TypeCaller("3\r");
  ASSERT_TRUE(door_.WaitForCallerText("Invalid Item!"));
  door_.TypeCaller("0\rq");
  ASSERT_TRUE(WaitMenu());
  door_.TypeCaller("a");
  ASSERT_TRUE(door_.WaitForCallerText("rief descriptions"));
  door_.TypeCaller("d");
  ASSERT_TRUE(door_.WaitForCallerText("Thing 1"));
  door_.TypeCaller("n");
  ASSERT_TRUE(door_.WaitForCallerText("A much longer description here"));
  // Going to the long description and back makes the damaged one overwrite it, which is where
  // leftover characters would show.
  door_.TypeCaller("p");
  ASSERT_TRUE(door_.WaitForCallerTextAt(6, 23, "Thing 1" + std::string(23, ' ')));
  door_.Settle();
  EXPECT_TRUE(door_.WaitForCallerTextAt(6, 23, "Thing 1" + std::string(23, ' ')));
  // A raw escape byte sent to the caller could be taken as a command by the terminal and make the
  // two screens differ, so the field is compared on both.
  EXPECT_EQ(door_.Sysop().TextAt(6, 23, 30), door_.Caller().TextAt(6, 23, 30));
}

// A local visit has no caller to receive a file: the sysop is told so, the driver is not
// run (it would speak its protocol into the sysop's terminal) and nothing is logged.
TEST_F(StoreVisit, ALocalDownloadSaysThereIsNoCallerAndRunsNothing) {
  const std::filesystem::path driver = door_.PathOf("paxdsz");
  std::filesystem::remove(driver);
  door_.WriteFile("paxdsz", "#!/bin/sh\necho DRIVER RAN\ntouch DRIVER.RAN\n");
  // Without the execute permission the script could not run in any case, and the absence of its
  // traces would prove nothing.
  std::filesystem::permissions(driver, std::filesystem::perms::owner_all);
  DoorOptions o = Options();
  o.args.push_back("/L");
  o.line = CallerLine::kNone;
  ASSERT_TRUE(door_.Start(o));
  ASSERT_TRUE(door_.WaitForSysopText("Please enter your name:"));
  door_.TypeLocal("Sam Sysop\r");
  ASSERT_TRUE(door_.WaitForSysopText("Press [Any Key] to continue!"));
  door_.TypeLocal(" ");
  ASSERT_TRUE(door_.WaitForSysopText("Welcome to the Paxly demo store!"));
  door_.TypeLocal(" ");
  ASSERT_TRUE(door_.WaitForSysopText("Pick One Sam"));
  door_.Settle();
  door_.TypeLocal("b");
  ASSERT_TRUE(door_.WaitForSysopText("rief descriptions"));
  door_.TypeLocal("d");
  ASSERT_TRUE(door_.WaitForSysopText("Brief shows fifteen items a page"));
  door_.TypeLocal(" ");
  ASSERT_TRUE(door_.WaitForSysopText("Demo BBS t-shirt"));
  // Two steps forward from the first item lead to the one with the attached file; the download key
  // only applies there.
  door_.TypeLocal("nn");
  ASSERT_TRUE(door_.WaitForSysopText("DEMO.ZIP is attached and may be downloaded!"));
  door_.TypeLocal("d");
  ASSERT_TRUE(door_.WaitForSysopTextAt(
      3, 1, "A local visit has no caller to send the file to: nothing is downloaded."));
  EXPECT_TRUE(door_.WaitForSysopText("Pick one", milliseconds(20000)));
  EXPECT_FALSE(door_.Sysop().Contains("uit (Don't download!)"));
  EXPECT_FALSE(door_.FileExists("DRIVER.RAN"));
  EXPECT_EQ(door_.ConsoleBytes().find("DRIVER RAN"), std::string::npos);
  // The pattern leaves out the first letter so that it matches both "Download" and "download". The
  // whole log is printed on failure.
  EXPECT_EQ(Log().find("ownlo"), std::string::npos) << Log();
}

TEST_F(StoreVisit, DetailedViewRefusesWhatDoesNotApply) {
  WriteItems('A', NumberedItems(2));
  StartToMenu();
  OpenDetailed('A');
  ASSERT_TRUE(door_.WaitForCallerText("No file attached to this item!"));
  ASSERT_TRUE(door_.WaitForCallerText("Thing 1"));
  const auto refused = [&](const char* key) {
    door_.Settle();
    // CallerBytes() keeps growing, so earlier refusals stay in it. Searching from the length noted
    // before the key counts only an "OOPS!" that this key caused, and settling first keeps late
    // output out of that range.
    const std::size_t before = door_.CallerBytes().size();
    door_.TypeCaller(key);
    return door_.WaitUntil(
        [&] { return door_.CallerBytes().find("OOPS!", before) != std::string::npos; },
        std::string("OOPS! after ") + key);
  };
  EXPECT_TRUE(refused("p"));  // the first item
  EXPECT_TRUE(refused("c"));  // not in the basket
  EXPECT_TRUE(refused("d"));  // no attached file
  // The item's maximum is 1, so it goes into the basket at once with quantity 1. That turns "b"
  // from valid into refused on the same screen.
  door_.TypeCaller("b");
  ASSERT_TRUE(door_.WaitForCallerText("This Item Purchased,  Quan:   1"));
  EXPECT_TRUE(refused("b"));  // already in the basket
  door_.TypeCaller("n");
  ASSERT_TRUE(door_.WaitForCallerText("Thing 2"));
  EXPECT_TRUE(refused("n"));  // the last item
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(Log().find("* Selected DETAILED DISPLAY"), std::string::npos);
}

TEST_F(StoreVisit, BuyingInTheDetailedViewAsksTheQuantityAndKeepsTheScreenWhole) {
  StartToMenu();
  OpenDetailed('A');
  ASSERT_TRUE(door_.WaitForCallerText("Silver membership, 30 days"));
  door_.TypeCaller("nn");
  ASSERT_TRUE(door_.WaitForCallerText("100 extra credits"));
  door_.TypeCaller("b");
  ASSERT_TRUE(door_.WaitForCallerText("How many of this Item would you like to purchase [1 - 10]"));
  // Both entries are sent together: the first is turned down, and the second is read by the prompt
  // that is asked again.
  door_.TypeCaller("11\r3\r");  // 11 is more than the item allows: asked again, silently
  ASSERT_TRUE(door_.WaitForCallerText("This Item Purchased,  Quan:   3"));
  door_.Settle();
  // The quantity prompt is drawn over the detailed view, so its frame has to be back and the
  // prompt gone once the purchase is made.
  EXPECT_TRUE(door_.WaitForCallerTextAt(4, 5, "File"));
  EXPECT_FALSE(door_.Caller().Contains("How many of this Item"));
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  door_.TypeCaller("y");
  ASSERT_TRUE(door_.WaitForCallerTextAt(5, 7, "   3  100 extra credits"));
}

// ---- The basket ---------------------------------------------------------------------------

TEST_F(StoreVisit, TheReviewShowsTheArithmeticOfTheOrderTable) {
  // One line has tax and a fee for each unit, the other has no tax and a flat fee, so that the
  // columns of the review exercise both ways of charging.
  ItemRecord a = Item(0, "Taxed with fee per unit", 10.00);
  a.Taxable = true;
  a.MaxQuantity = 5;
  a.ExtraChargeAmount = 1.50;
  a.ExtraChargePerUnit = true;
  ItemRecord b = Item(1, "Untaxed with flat fee", 5.00);
  b.ExtraChargeAmount = 2.00;
  WriteItems('A', {a, b});
  StartToMenu();
  OpenBrief('A');
  BuyInBrief(1, 2);
  // The brief row counts the tax of one unit and the fee once: 2 x 10.00 + 0.60 + 1.50.
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 71, "   22.10"));
  BuyInBrief(2);
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  door_.TypeCaller("y");
  ASSERT_TRUE(door_.WaitForCallerText("lear entire order"));
  // The review counts tax and fee for both units: 2 x 10.00 + 1.20 + 3.00 = 24.20. The tax is six
  // percent of the 20.00 for goods, without the fee. The second line is 5.00 + 2.00 = 7.00, and
  // together they make 31.20.
  EXPECT_TRUE(door_.WaitForCallerTextAt(5, 47, "  10.00    1.20    3.00    24.20"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(6, 47, "   5.00    0.00    2.00     7.00"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(8, 70, "$   31.20"));
  EXPECT_TRUE(door_.Caller().Contains(
      "NOTICE:  Sales tax will be charged on purchases made by residents of OH. only!"));
}

TEST_F(StoreVisit, RemovingLineBOfThreeMovesCUpAndClearingShowsTheNothingToBuyBox) {
  // Three different prices let the total tell which line went: without Bravo it is 4.00, without
  // Alpha it would be 5.00 and without Charlie 3.00.
  WriteItems('A', {Item(0, "Alpha", 1), Item(1, "Bravo", 2), Item(2, "Charlie", 3)});
  StartToMenu();
  OpenBrief('A');
  for (int n = 1; n <= 3; ++n) BuyInBrief(n);
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  door_.TypeCaller("y");
  ASSERT_TRUE(door_.WaitForCallerText("lear entire order"));
  door_.TypeCaller("r");
  ASSERT_TRUE(door_.WaitForCallerText("Remove which item [A]-[C]  (0 = Abort)"));
  door_.TypeCaller("b\r");
  ASSERT_TRUE(door_.WaitForCallerTextAt(6, 13, "Charlie"));
  // Charlie appears on row 6 while the rest of the table may still be on its way, so the screen
  // must come to rest before Bravo's absence means anything.
  door_.Settle();
  EXPECT_TRUE(door_.WaitForCallerTextAt(6, 3, "[B]"));
  EXPECT_FALSE(door_.Caller().Contains("Bravo"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(8, 70, "$    4.00"));
  EXPECT_NE(Log().find("* Cancelled Bravo"), std::string::npos);

  door_.TypeCaller("c");
  ASSERT_TRUE(door_.WaitForCallerText("You don't have any items selected to buy"));
  door_.TypeCaller(" ");
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(Log().find("* Cleared Entire Order"), std::string::npos);
  // With the basket empty, the menu must have lost its order entry again.
  EXPECT_FALSE(door_.Caller().Contains("our order, REVIEW or EDIT!"));
}

TEST_F(StoreVisit, QuitAndLogoffWithABasketAskFirstAndLogoffHangsUp) {
  WriteItems('A', {Item(0, "Alpha", 1)});
  door_.WriteFile("GOODBYE.ANS", "Thanks for calling, come back soon.\r\n");
  StartToMenu();
  EXPECT_FALSE(door_.Caller().Contains("PAY FOR YOUR ORDER"));
  OpenBrief('A');
  BuyInBrief(1);
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  // With a basket line the second menu grows by "Y" and "$".
  EXPECT_TRUE(door_.Caller().Contains("[Y]our order, REVIEW or EDIT!"));
  EXPECT_TRUE(door_.Caller().Contains("PAY FOR YOUR ORDER"));

  door_.TypeCaller("q");
  ASSERT_TRUE(door_.WaitForCallerText("You have 1 item(s) tagged for Purchase."));
  // Answering no returns to the menu with the basket intact, which the order entry checked below
  // shows.
  door_.TypeCaller("n");
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(door_.Caller().Contains("[Y]our order, REVIEW or EDIT!"));

  door_.TypeCaller("l");
  ASSERT_TRUE(door_.WaitForCallerText("Quit NOW WITHOUT ordering [Y/N]=->"));
  door_.TypeCaller("y");
  ASSERT_TRUE(door_.WaitForCallerText("Thanks for calling, come back soon.", milliseconds(20000)));
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(30000)));
  EXPECT_NE(Log().find("* Quit without paying for the Order!"), std::string::npos);
  EXPECT_NE(Log().find("  Logged OFF on: "), std::string::npos);
}

// Three idle minutes (three seconds here) at a key prompt or an input field end the visit,
// and the storefront writes nothing of its own ends for it.
enum class IdlePrompt { kMainMenu, kItemNumber, kQuantity, kReview };

// The parameter names the prompt at which the caller falls silent; the test body walks there and
// then stops typing.
class IdleCaller : public StoreVisit, public testing::WithParamInterface<IdlePrompt> {};

TEST_P(IdleCaller, IsSentBackByTheInactivityRule) {
  const IdlePrompt prompt = GetParam();
  DoorOptions o = Options();
  // The door's clock runs sixty times as fast, so three minutes pass in three seconds. Each step
  // on the way to the prompt has to stay below that as well, or the rule would strike early.
  o.faketime = "+0 x60";
  StartToMenu(o);
  if (prompt != IdlePrompt::kMainMenu) {
    OpenBrief('A');
    door_.TypeCaller("b");
    ASSERT_TRUE(door_.WaitForCallerText("Enter the Item Number you want to Buy"));
  }
  // The stages build on each other: the review is reached by way of the item and quantity prompts.
  // Item 3 is chosen because it allows more than one and so asks for a quantity.
  if (prompt == IdlePrompt::kQuantity || prompt == IdlePrompt::kReview) {
    door_.TypeCaller("3\r");
    ASSERT_TRUE(door_.WaitForCallerText("How many of this Item would you like"));
  }
  if (prompt == IdlePrompt::kReview) {
    door_.TypeCaller("2\r");
    ASSERT_TRUE(door_.WaitForCallerText("etails on an item"));
    door_.TypeCaller("q");
    ASSERT_TRUE(WaitMenu());
    door_.TypeCaller("y");
    ASSERT_TRUE(door_.WaitForCallerText("lear entire order"));
  }
  EXPECT_TRUE(door_.WaitForCallerText("Keyboard input time has expired!", milliseconds(30000)));
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000)));
  // The quit and logoff lines belong to ends the caller chooses; an expired visit must write
  // neither.
  EXPECT_EQ(Log().find("Quit to BBS on: "), std::string::npos);
  EXPECT_EQ(Log().find("Logged OFF on: "), std::string::npos);
}

std::string IdlePromptName(const testing::TestParamInfo<IdlePrompt>& info) {
  // The names are indexed by the enumerator's value and must stay in the enum's order. A new
  // enumerator needs its name at the same place, or the index would run past the array.
  static constexpr const char* kNames[] = {"MainMenu", "ItemNumber", "Quantity", "Review"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AtEachKindOfPrompt, IdleCaller,
                         testing::Values(IdlePrompt::kMainMenu, IdlePrompt::kItemNumber,
                                         IdlePrompt::kQuantity, IdlePrompt::kReview),
                         IdlePromptName);

TEST_F(StoreVisit, PrepaidCodeEntriesShowForAnEmptyBasketAndAnOldEnoughCaller) {
  CodesSetup codes;
  // One code list is offered for each of the three menu entries. The third is held back by age
  // alone: its minimum is 60 and the caller is 56.
  codes.CodeOffered[ListIndex(CodeList::kTabs10)] = true;
  codes.CodeOffered[ListIndex(CodeList::kPrivate2)] = true;
  codes.CodeOffered[ListIndex(CodeList::kBbs25)] = true;
  codes.CodeMinimumAge[KindIndex(CodeKind::kBbs900)] = 60;  // the caller is 56
  SaveCodes(door_.Dir(), codes);
  door_.WriteFile("TABS.HLP", "How TABS codes work.\r\n");
  WriteItems('A', {Item(0, "Alpha", 1)});
  StartToMenu();
  EXPECT_TRUE(door_.WaitForCallerTextAt(12, 44, "[T]abs 900 Prepaid Access Codes"));
  EXPECT_TRUE(door_.WaitForCallerTextAt(13, 44, "[R]edeem Prepaid Access Codes"));
  EXPECT_FALSE(door_.Caller().Contains("BBS 900 Prepaid Access Codes"));
  EXPECT_TRUE(door_.Caller().Contains("Pick One JOHN"));
  // The prompt's row is recorded here with code entries in the menu and compared again at the end
  // with basket entries in their place; it must be 16 both times.
  EXPECT_EQ(door_.Caller().Find("Pick One JOHN")->row, 16);
  door_.TypeCaller("9");
  EXPECT_TRUE(door_.WaitForCallerText("OOPS!"));
  door_.TypeCaller("t");
  ASSERT_TRUE(door_.WaitForCallerText("How TABS codes work."));
  door_.TypeCaller(" ");
  ASSERT_TRUE(door_.WaitForCallerText("Code ---==>"));  // the redemption's entry box
  door_.TypeCaller("QUIT\r");
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(Log().find("* REDEEM TABS CODE"), std::string::npos);

  OpenBrief('A');
  // A single item in the basket is enough to take the prepaid code entries off the menu.
  BuyInBrief(1);
  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  EXPECT_FALSE(door_.Caller().Contains("Prepaid Access Codes"));
  EXPECT_EQ(door_.Caller().Find("Pick One JOHN")->row, 16);  // "Y" and "$" instead
}

TEST_F(StoreVisit, PagingTheSysopWorksOnlyWithinThePagingHours) {
  // The two times lie outside and inside the paging hours. The second clock also runs ten times as
  // fast, which shortens the wait for the page to finish.
  for (const char* now : {"@2026-12-22 23:00:00", "@2026-12-22 10:00:00 x10"}) {
    DoorProcess door;
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    DoorOptions o = Options();
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    o.faketime = now;
    ASSERT_TRUE(door.Start(o));
    ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!"));
    door.TypeCaller(" ");
    ASSERT_TRUE(door.WaitForCallerText("Welcome to the Paxly demo store!"));
    door.TypeCaller(" ");
    // The menu takes keys once the cursor stands behind its prompt; seeing the text alone would
    // not show that drawing has finished.
    ASSERT_TRUE(door.WaitForCallerCursorBehind("Pick One JOHN", 64));
    const std::string log_before = door.ReadFile("GUESTLOG.001").value_or("");
    door.TypeCaller("p");
    // The expected result is read from the time string itself, so a further time in the list
    // counts as open only if it contains "10:00".
    const bool open = std::string(now).find("10:00") != std::string::npos;
    if (open) {
      EXPECT_TRUE(door.WaitUntil(
          [&] {
            return door.ReadFile("GUESTLOG.001").value_or("").find("* Paged the SysOp") !=
                   std::string::npos;
          },
          "the page in the log", milliseconds(30000)));
    } else {
      // Outside the hours the key letter is cyan and the key is refused.
      EXPECT_EQ(door.Caller().At(10, 45).PcFore(), 3);
      EXPECT_TRUE(door.WaitForCallerText("OOPS!"));
      EXPECT_EQ(door.ReadFile("GUESTLOG.001").value_or("").find("Paged"), std::string::npos);
    }
  }
}

// A short visit on one kind of line: browse, tag with a quantity, review, leave.
void VisitOnLine(CallerLine kind, const DoorOptions& base) {
  {
    // The function builds its own store and process, so the line kinds share nothing but the base
    // options, whose drive is redirected below.
    DoorProcess door;
    DemoStoreOptions demo;
    demo.caller_name = "JOHN CALLER";
    demo.com_port = 1;
    WriteDemoStore(door.Dir(), demo);
    DoorOptions o = base;
    o.env["PAXLY_DRIVE_C"] = door.Dir().string();
    o.line = kind;
    // The text goes with each assertion, because the steps are the same for all kinds and a
    // failure would otherwise not say which line broke.
    const std::string what = "line kind " + std::to_string(static_cast<int>(kind));
    ASSERT_TRUE(door.Start(o)) << what;
    ASSERT_TRUE(door.WaitForCallerText("Press [Any Key] to continue!")) << what;
    door.TypeCaller(" ");
    ASSERT_TRUE(door.WaitForCallerText("Welcome to the Paxly demo store!")) << what;
    door.TypeCaller(" ");
    const auto menu = [&] { return door.WaitForCallerCursorBehind("Pick One JOHN", 64); };
    ASSERT_TRUE(menu()) << what;
    door.TypeCaller("b");
    ASSERT_TRUE(door.WaitForCallerText("rief descriptions")) << what;
    door.TypeCaller("b");
    ASSERT_TRUE(door.WaitForCallerText("Brief shows fifteen items a page")) << what;
    door.TypeCaller(" ");
    ASSERT_TRUE(door.WaitForCallerTextAt(6, 14, "Coffee mug")) << what;
    // The command and its answer go out in one write, so this also checks that a number typed
    // ahead reaches the prompt opened by "b".
    door.TypeCaller("b2\r");
    ASSERT_TRUE(door.WaitForCallerText("How many of this Item would you like")) << what;
    door.TypeCaller("3\r");
    ASSERT_TRUE(door.WaitForCallerTextAt(6, 71, "   27.00")) << what;  // 3 x 8.00 + 3.00
    door.TypeCaller("q");
    ASSERT_TRUE(menu()) << what;
    door.TypeCaller("y");
    // The mug is on row 6 in the catalogue, where it is item 2, but on row 5 here, because it is
    // the first line of the basket.
    ASSERT_TRUE(door.WaitForCallerTextAt(5, 13, "Coffee mug")) << what;
    door.TypeCaller("q");
    ASSERT_TRUE(menu()) << what;
    door.TypeCaller("q");
    ASSERT_TRUE(door.WaitForCallerText("You have 1 item(s) tagged for Purchase.")) << what;
    // The visit ends with the item unpaid, so the question before leaving is covered on this kind
    // of line too.
    door.TypeCaller("y");
    EXPECT_TRUE(door.ExitsWith(0, milliseconds(20000))) << what;
  }
}

TEST_F(StoreVisit, ACallerOnStandardInputAndOutputCanShop) {
  VisitOnLine(CallerLine::kStdio, Options());
}
TEST_F(StoreVisit, ACallerOnAPtyAsSerialPortCanShop) {
  VisitOnLine(CallerLine::kPtySerial, Options());
}
TEST_F(StoreVisit, ACallerOnTcpCanShop) { VisitOnLine(CallerLine::kTcp, Options()); }
TEST_F(StoreVisit, ACallerOnATelnetSocketCanShop) {
  VisitOnLine(CallerLine::kSocketPairTelnet, Options());
}

TEST_F(StoreVisit, LogoffIsRefusedWhenTheSysopDoesNotPermitIt) {
  // OLPREF.DAT byte 1 is PermitLogoff.
  std::string prefs = door_.ReadFile("OLPREF.DAT").value();
  // One byte is changed in place so that the other preferences keep their values and the file its
  // length.
  prefs[1] = '\0';
  door_.WriteFile("OLPREF.DAT", prefs);
  StartToMenu();
  EXPECT_FALSE(door_.Caller().Contains("ogOff BBS - Goodbye"));
  // The key must be refused as well as hidden: a caller who knows the letter can still type it.
  // Quitting to the BBS keeps working, as the next step shows.
  door_.TypeCaller("l");
  EXPECT_TRUE(door_.WaitForCallerText("OOPS!"));
  door_.TypeCaller("q");
  EXPECT_TRUE(door_.ExitsWith(0, milliseconds(20000)));
  EXPECT_EQ(Log().find("Logged OFF"), std::string::npos);
}

}  // namespace
}  // namespace paxly::e2e
