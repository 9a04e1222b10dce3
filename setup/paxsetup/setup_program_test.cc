#include "setup/paxsetup/setup_program.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"
#include "setup/kit/frame.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.directory = dir.path();
    SystemConfig config = SystemConfig::Defaults();
    config.BbsType = '3';
    config.WildcatHome = "C:\\WC\\";
    config.SysopName = "Pat Doe";
    SaveSystemConfig(dir.path(), config);
  }
  paxly::testing::TempDir dir;
  FakeKit f;
  SetupContext context;
};

TEST_F(StartUpTest, TheArgumentOverridesTypeOrHomeForThisRunOnly) {
  StartUp(f.kit, context, std::nullopt);
  EXPECT_TRUE(context.flags.Wildcat3);
  EXPECT_EQ(MainMenuKeys(context), "12BCFMPSTVX");  // a home under 3.xx: the refresh entry
  EXPECT_EQ(context.door_preferences.LastchgName, "PAT DOE");

  StartUp(f.kit, context, std::string("4"));
  EXPECT_TRUE(context.flags.Wildcat4);
  EXPECT_EQ(context.config.BbsType, '3');
  EXPECT_EQ(MainMenuKeys(context), "12BCMPSTVX");

  StartUp(f.kit, context, std::string("D:\\BBS\\"));
  EXPECT_EQ(context.config.WildcatHome, "D:\\BBS\\");
  EXPECT_EQ(LoadSystemConfigForSetup(dir.path()).WildcatHome, "C:\\WC\\");
}

TEST_F(StartUpTest, PreferencesFromPrefDatReachTheKit) {
  SetupPreferences prefs;
  prefs.SoundEffects = true;
  prefs.InsertByDefault = true;
  SaveSetupPreferences(dir.path(), prefs);
  StartUp(f.kit, context, std::nullopt);
  EXPECT_TRUE(f.kit.Options().sound);
  EXPECT_TRUE(f.kit.Options().insert_by_default);
  EXPECT_FALSE(f.kit.Options().exploding);
  EXPECT_TRUE(f.kit.Options().shadows);
}

TEST_F(StartUpTest, TheCategoryQuestionAsksAgainUntilALetterOrX) {
  StartUp(f.kit, context, std::nullopt);
  f.Type("9zc");
  EXPECT_EQ(AskCategory(f.kit, context), 'C');
  f.Type("x");
  EXPECT_EQ(AskCategory(f.kit, context), std::nullopt);
  EXPECT_EQ(f.kit.WindowCount(), 0);
}

// The main menu window ends at row 19 under Wildcat 3.xx, with or without a home directory
// (and so with or without the refresh entry), and at row 18 under other boards.
TEST_F(StartUpTest, TheMainMenuWindowRunsToRow19UnderWildcat3) {
  struct Case {
    const char* name;
    char type;
    const char* home;
    int bottom;
  };
  const Case cases[] = {{"Wildcat 3.xx with a home", '3', "C:\\WC\\", 19},
                        {"Wildcat 3.xx without a home", '3', "", 19},
                        {"Wildcat 4.xx", '4', "C:\\WC\\", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemConfig config = SystemConfig::Defaults();
    config.BbsType = c.type;
    config.WildcatHome = c.home;
    SaveSystemConfig(dir.path(), config);
    FakeKit kit;
    StartUp(kit.kit, context, std::nullopt);
    EXPECT_THROW(MainMenu(kit.kit, context), SetupExit);  // no keys: the menu stands
    EXPECT_EQ(kit.Shown().At(8, c.bottom).glyph, 0xD4);  // the bottom-left corner
  }
}

// A screen without help of its own shows none, not the help of the screen before it.
TEST_F(StartUpTest, AScreenWithoutHelpDoesNotKeepTheHelpOfTheOneBefore) {
  for (const char* keys : {"MX1", "TX2", "MXC", "BXC"}) {
    SCOPED_TRACE(keys);
    FakeKit kit;
    StartUp(kit.kit, context, std::nullopt);
    kit.Type(keys);  // a screen with help, left, then one without; the keys run out there
    EXPECT_THROW(MainMenu(kit.kit, context), SetupExit);
    std::string help;
    for (int column = 3; column < 3 + 74; ++column) {
      help.push_back(static_cast<char>(kit.Shown().At(column, 23).glyph));
    }
    EXPECT_EQ(std::string(74, ' '), help);
  }
}

// The items editor puts its own key hints on the bottom row; the menu after it shows the
// notice row again, not hints for keys that no longer apply.
TEST_F(StartUpTest, TheMenuAfterTheItemsEditorHasTheNoticeRowBack) {
  StartUp(f.kit, context, std::string("4"));
  FakeKit expected;
  DrawNoticeRow(expected.kit);
  f.Type("VbX");  // items of category B, left at once; then the keyboard runs dry
  EXPECT_THROW(MainMenu(f.kit, context), SetupExit);
  EXPECT_EQ(f.TextAt(1, 25, kScreenColumns), expected.TextAt(1, 25, kScreenColumns));
  EXPECT_EQ(f.kit.Screen().At(1, 25), expected.kit.Screen().At(1, 25));
}

}  // namespace
}  // namespace paxly::setup
