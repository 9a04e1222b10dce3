/*
 * Drives the codes screen with typed keys on a fake console and checks what reaches CODES.DAT, the
 * help line and the bell count. The fixture's Run queues the keys, opens the screen and loads the
 * file again, so its result shows what was saved and not what is in memory. Keys must lead out of
 * the screen with X, or with Esc after a refused save; when they run out first, SetupExit is
 * thrown.
 */
#include "setup/payment/codes_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/profiles.h"
#include "common/test_temp_dir.h"
#include "setup/kit/kit_test_support.h"
#include "setup/payment/payment_menu.h"

namespace paxly::setup {
namespace {

// Typed ahead of a new value so that it replaces the old text of the field instead of adding to
// it.
constexpr char kClear[] = "\x19";
constexpr auto kTabs10 = ListIndex(CodeList::kTabs10);
constexpr auto kTabs25 = ListIndex(CodeList::kTabs25);

class CodesScreenTest : public ::testing::Test {
 protected:
  // Wildcat 3 is the default board: level keys work and credits keys do not. Sound is on because
  // several tests count the bells.
  void SetUp() override {
    context.directory = dir.path();
    context.door_preferences = DoorPreferences::Defaults();
    context.flags.Wildcat3 = true;
    f.kit.Options().sound = true;
  }
  CodesSetup Run(CodeKind kind, std::string_view keys) {
    f.Type(keys);
    EditCodes(f.kit, context, kind);
    return LoadCodes(dir.path());
  }
  // Rows and columns are those of the whole screen, counted from 1, not those of the window.
  std::string ShownRow(int row) const {
    std::string out;
    for (int column = 1; column <= kScreenColumns; ++column) {
      out.push_back(static_cast<char>(f.Shown().At(column, row).glyph));
    }
    return out;
  }
  paxly::testing::TempDir dir;
  FakeKit f;
  SetupContext context;
};

TEST_F(CodesScreenTest, AMinimumAgeAbove255IsRefusedAtEntryNotWrapped) {
  // The refused entry stays open, so 256 and 21 are typed into the same field without pressing 1
  // again.
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("1") + kClear + "300\r" + kClear +
                                                    "256\r" + kClear + "21\rX");
  EXPECT_EQ(saved.CodeMinimumAge[KindIndex(CodeKind::kTabs)], 21);
  EXPECT_EQ(f.console.Bells(), 2);  // one beep per refusal
}

TEST_F(CodesScreenTest, ALevelTakesItsProfilesMinutesAndNoneKeepsThem) {
  AddProfile(dir.path(), "VIP", 90);
  context.codes.CodeMinutes[kTabs25] = 45;
  // The level typed as "vip" is forced to upper case and finds the VIP profile with its 90
  // minutes. NONE on the second list skips the lookup, which leaves the 45.
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("B") + kClear + "vip\r" + "G" +
                                                    kClear + "NONE\r" + "D" + kClear + "30\rX");
  EXPECT_EQ(saved.CodeLevel[kTabs10], "VIP");
  EXPECT_EQ(saved.CodeMinutes[kTabs10], 90);
  EXPECT_EQ(saved.CodeDays[kTabs10], 30);
  EXPECT_EQ(saved.CodeLevel[kTabs25], "NONE");
  EXPECT_EQ(saved.CodeMinutes[kTabs25], 45);
}

TEST_F(CodesScreenTest, AnEmptyLevelIsSavedAsNone) {
  context.codes.CodeLevel[kTabs10] = "VIP";
  // The empty entry is stored as it is; the word NONE comes from the save.
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("B") + kClear + "\rX");
  EXPECT_EQ(saved.CodeLevel[kTabs10], "NONE");
}

TEST_F(CodesScreenTest, UnderAGenericBoardOnlyTheOffersCanBeSet) {
  // The flags are Wildcat3, Wildcat4 and Generic, in that order.
  context.flags = {false, false, true};
  context.codes.CodeLevel[ListIndex(CodeList::kBbs10)] = "VIP";
  context.codes.CodeDays[ListIndex(CodeList::kBbs10)] = 30;
  const CodesSetup saved = Run(CodeKind::kBbs900, "BDEAyX");
  EXPECT_EQ(saved.CodeLevel[ListIndex(CodeList::kBbs10)], "NONE");
  EXPECT_EQ(saved.CodeDays[ListIndex(CodeList::kBbs10)], 0);
  EXPECT_TRUE(saved.CodeOffered[ListIndex(CodeList::kBbs10)]);
  // The beep rings twice, so three refused keys make 6.
  EXPECT_EQ(f.console.Bells(), 6);  // B, D and E refused with the two-tone beep
}

TEST_F(CodesScreenTest, UnderWildcat3TheCreditsKeysAreRefused) {
  // E and J ring two bells each. The lower-case f shows that keys are accepted in either case.
  const CodesSetup saved = Run(CodeKind::kPrivate, "EJfnX");
  EXPECT_EQ(f.console.Bells(), 4);
  EXPECT_FALSE(saved.CodeOffered[ListIndex(CodeList::kPrivate2)]);
}

TEST_F(CodesScreenTest, HeadingsCountTheListsWithTheAmountAndCurrency) {
  {
    // The inner block closes the stream, so all 12 lines are on disk before the screen counts
    // them. TABS25.LST is not created and has to count as 0.
    std::ofstream list(dir / "TABS10.LST", std::ios::binary);
    for (int i = 0; i < 12; ++i) list << "CODE" << i << "\r\n";
  }
  context.door_preferences.CurrencySign = "#";
  Run(CodeKind::kTabs, "X");
  EXPECT_NE(ShownRow(3).find("[TABS #10.00 SETUP - Numbers available = 12]"), std::string::npos);
  EXPECT_NE(ShownRow(10).find("[TABS #25.00 SETUP - Numbers available = 0]"), std::string::npos);
  EXPECT_NE(ShownRow(17).find("agreement"), std::string::npos);  // no number of our own
}

TEST_F(CodesScreenTest, KeysThisBoardHasNoUseForSayWhyInTheHelpLine) {
  struct Case {
    const char* name;
    BbsFlags flags;
    const char* keys;
    const char* help;  // the help line after the keys
  };
  const Case cases[] = {
      {"a level key under a generic board", {false, false, true}, "B",
       "Age, level, minutes and days are for Wildcat! boards only"},
      {"a credits key under Wildcat 3.xx", {true, false, false}, "E",
       "Credits are set only under Wildcat 4.xx"},
      {"an accepted key brings the screen's help back", {false, false, true}, "BA",
       "Select the Line of TABS CODES file that you want to EDIT or Create!"},
      {"a key of no line gets no hint", {true, false, false}, "Z",
       "Select the Line of TABS CODES file that you want to EDIT or Create!"},
  };
  // A fresh kit for each case keeps the screen and the keys of the one before out of the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKit kit;
    context.flags = c.flags;
    kit.Type(c.keys);
    // No case ends with X, so the screen stands as the last key left it. In "BA" the help is back
    // before the offer's question finds no key.
    EXPECT_THROW(EditCodes(kit.kit, context, CodeKind::kTabs), SetupExit);  // keys ran out
    // The help line is centred on row 23: the generic hint has 57 characters and starts at column
    // 40 - 28 = 12.
    EXPECT_EQ(kit.TextAt(40 - static_cast<int>(std::string_view(c.help).size()) / 2, 23,
                         static_cast<int>(std::string_view(c.help).size())),
              c.help);
  }
}

// A door that never lets go of CODES.DAT: the save gives up after its round of attempts, the
// screen stays with the edits, X tries again, Esc leaves with nothing written.
TEST_F(CodesScreenTest, ASaveThatALockRefusesCanBeTriedAgainOrLeft) {
  SaveCodes(dir.path(), context.codes);
  const auto before = paxly::testing::ReadBytes(dir / "CODES.DAT");
  OpenOptions reader;
  reader.access = Access::kRead;
  // Others may still read the file but not write it, which is enough to make the save fail.
  reader.sharing = Sharing::kDenyWrite;
  OpenResult door = SharedFile::Open(dir / "CODES.DAT", reader);
  ASSERT_TRUE(door.file);
  f.Type("Ay");
  f.Type("X");
  // The second X shows that a refusal can repeat; Esc is accepted only because a save was refused
  // before it.
  f.Type("X");
  f.Type("\x1b");
  EditCodes(f.kit, context, CodeKind::kTabs);
  EXPECT_EQ(paxly::testing::ReadBytes(dir / "CODES.DAT"), before);
  EXPECT_TRUE(context.codes.CodeOffered[kTabs10]);  // kept for the next save
  EXPECT_NE(ShownRow(23).find("CODES.DAT not saved: [X] tries the save again"), std::string::npos);
  door.file->Close();
  // The new screen changes nothing itself, so the offer it saves comes from the context.
  EXPECT_TRUE(Run(CodeKind::kTabs, "X").CodeOffered[kTabs10]);
}

}  // namespace
}  // namespace paxly::setup
