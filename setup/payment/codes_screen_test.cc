/*
 * Runs EditCodes on a fake kit with scripted keys and checks the saved setup, the bells or the
 * rows shown. A test presets the shared context where it needs to, then calls Run with a script
 * that ends in X to leave the screen. Saved values are checked on what LoadCodes returns, not on
 * context.codes, so a change kept only in memory fails.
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

// Typed after a field's key so that new text replaces the old. Kept as a literal of its own, its
// hex escape cannot swallow the digits that follow, as in 300.
constexpr char kClear[] = "\x19";
constexpr auto kTabs10 = ListIndex(CodeList::kTabs10);
constexpr auto kTabs25 = ListIndex(CodeList::kTabs25);

class CodesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.directory = dir.path();
    context.door_preferences = DoorPreferences::Defaults();
    context.flags.Wildcat3 = true;
    f.kit.Options().sound = true;
  }
  // The whole script is typed ahead, because EditCodes runs the screen to its end before it
  // returns.
  CodesSetup Run(CodeKind kind, std::string_view keys) {
    f.Type(keys);
    EditCodes(f.kit, context, kind);
    return LoadCodes(dir.path());
  }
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

// In one byte 300 would become 44 and 256 would become 0. A refusal leaves the field open, so the
// next try follows without another 1.
TEST_F(CodesScreenTest, AMinimumAgeAbove255IsRefusedAtEntryNotWrapped) {
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("1") + kClear + "300\r" + kClear +
                                                    "256\r" + kClear + "21\rX");
  EXPECT_EQ(saved.CodeMinimumAge[KindIndex(CodeKind::kTabs)], 21);
  EXPECT_EQ(f.console.Bells(), 2);  // one beep per refusal
}

TEST_F(CodesScreenTest, ALevelTakesItsProfilesMinutesAndNoneKeepsThem) {
  AddProfile(dir.path(), "VIP", 90);
  // Differs from VIP's 90, so minutes reset or copied by NONE would show.
  context.codes.CodeMinutes[kTabs25] = 45;
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("B") + kClear + "vip\r" + "G" +
                                                    kClear + "NONE\r" + "D" + kClear + "30\rX");
  EXPECT_EQ(saved.CodeLevel[kTabs10], "VIP");
  EXPECT_EQ(saved.CodeMinutes[kTabs10], 90);
  EXPECT_EQ(saved.CodeDays[kTabs10], 30);
  EXPECT_EQ(saved.CodeLevel[kTabs25], "NONE");
  EXPECT_EQ(saved.CodeMinutes[kTabs25], 45);
}

TEST_F(CodesScreenTest, AnEmptyLevelIsSavedAsNone) {
  // Preset so that NONE must come from the emptied field, not from a default.
  context.codes.CodeLevel[kTabs10] = "VIP";
  const CodesSetup saved = Run(CodeKind::kTabs, std::string("B") + kClear + "\rX");
  EXPECT_EQ(saved.CodeLevel[kTabs10], "NONE");
}

TEST_F(CodesScreenTest, UnderAGenericBoardOnlyTheOffersCanBeSet) {
  context.flags = {false, false, true};
  // This level and the 30 days are expected to be saved as NONE and 0.
  context.codes.CodeLevel[ListIndex(CodeList::kBbs10)] = "VIP";
  context.codes.CodeDays[ListIndex(CodeList::kBbs10)] = 30;
  const CodesSetup saved = Run(CodeKind::kBbs900, "BDEAyX");
  EXPECT_EQ(saved.CodeLevel[ListIndex(CodeList::kBbs10)], "NONE");
  EXPECT_EQ(saved.CodeDays[ListIndex(CodeList::kBbs10)], 0);
  EXPECT_TRUE(saved.CodeOffered[ListIndex(CodeList::kBbs10)]);
  EXPECT_EQ(f.console.Bells(), 6);  // B, D and E refused with the two-tone beep
}

TEST_F(CodesScreenTest, UnderWildcat3TheCreditsKeysAreRefused) {
  // E and J account for two beeps each; f and n, which decline the second list's offer, add none.
  const CodesSetup saved = Run(CodeKind::kPrivate, "EJfnX");
  EXPECT_EQ(f.console.Bells(), 4);
  EXPECT_FALSE(saved.CodeOffered[ListIndex(CodeList::kPrivate2)]);
}

TEST_F(CodesScreenTest, HeadingsCountTheListsWithTheAmountAndCurrency) {
  {
    // The inner block closes the file before the screen counts it. TABS25.LST is not created,
    // hence its 0.
    std::ofstream list(dir / "TABS10.LST", std::ios::binary);
    for (int i = 0; i < 12; ++i) list << "CODE" << i << "\r\n";
  }
  context.door_preferences.CurrencySign = "#";
  Run(CodeKind::kTabs, "X");
  EXPECT_NE(ShownRow(3).find("[TABS #10.00 SETUP - Numbers available = 12]"), std::string::npos);
  EXPECT_NE(ShownRow(10).find("[TABS #25.00 SETUP - Numbers available = 0]"), std::string::npos);
  EXPECT_NE(ShownRow(17).find("agreement"), std::string::npos);  // no number of our own
}

}  // namespace
}  // namespace paxly::setup
