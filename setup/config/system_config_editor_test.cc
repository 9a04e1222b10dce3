/*
 * Checks the field rules directly, then runs the whole screen with scripted keys and compares what
 * was saved. The screen tests start from a configuration file in a temporary directory, because
 * the screen reloads it on entry. A script normally ends in X; without it nothing reaches the
 * disk.
 */
#include "setup/config/system_config_editor.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

constexpr char kClear[] = "\x19";  // Ctrl-Y empties a field

TEST(SystemConfigRulesTest, SingleFieldRules) {
  EXPECT_EQ(NormaliseWildcatHome("C:\\WC"), "C:\\WC\\");
  EXPECT_EQ(NormaliseWildcatHome("c:\\wc\\"), "C:\\WC\\");
  EXPECT_EQ(NormaliseWildcatHome("\\"), "");
  EXPECT_EQ(NormaliseWildcatHome(""), "");

  EXPECT_EQ(CheckTime("930"), "0930");
  EXPECT_EQ(CheckTime(""), "0000");
  EXPECT_EQ(CheckTime("2359"), "2359");
  // The two refusals have different causes: 2400 lies past the last minute of the day, while 1260
  // is in range but has 60 minutes.
  EXPECT_EQ(CheckTime("2400"), std::nullopt);
  EXPECT_EQ(CheckTime("1260"), std::nullopt);
  EXPECT_EQ(AmPm("1159"), " AM");
  EXPECT_EQ(AmPm("1200"), " PM");
  EXPECT_EQ(AmPm("0930"), " AM");

  EXPECT_EQ(CheckMinimumSession("10"), "15");
  EXPECT_EQ(CheckMinimumSession(""), "15");
  EXPECT_EQ(CheckMinimumSession("30"), "30");

  EXPECT_EQ(BadConferenceChar("1X2"), 'X');
  EXPECT_EQ(BadConferenceChar("N"), std::nullopt);
  EXPECT_EQ(BadConferenceChar(""), std::nullopt);

  EXPECT_EQ(NextBbsType('3'), '4');
  EXPECT_EQ(NextBbsType('4'), 'G');
  EXPECT_EQ(NextBbsType('G'), '3');
  EXPECT_EQ(NextBbsType('?'), '4');  // an unknown type counts as 3
}

class SystemConfigScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.directory = dir.path();
    SystemConfig config = SystemConfig::Defaults();
    // Gives question 3 a prompt on disk, so that a test can show it surviving an emptied entry.
    config.QuestionHelp[3] = "Your favourite colour";
    SaveSystemConfig(dir.path(), config);
  }
  // Returns the configuration read back from disk, not the one in the context, so the tests see
  // what was really saved. Calls within one test build on each other's saved file.
  SystemConfig Run(std::string_view keys) {
    f.Type(keys);
    EditSystemConfig(f.kit, context);
    return LoadSystemConfigForSetup(dir.path());
  }
  paxly::testing::TempDir dir;
  FakeKit f;
  SetupContext context;
};

TEST_F(SystemConfigScreenTest, EveryFieldIsCheckedAsItIsEntered) {
  std::string keys;
  // The pattern for a text field is its key letter, Ctrl-Y to empty it, the new text and Enter.
  keys += std::string("D") + kClear + "c:\\wc\r";
  // The field holds three characters, so the last dot never gets in and "P.A" is reduced to "PA".
  keys += std::string("E") + kClear + "p.a.\r";
  // The second Ctrl-Y is needed because the refused "1X2" is still in the field when it opens
  // again.
  keys += std::string("H") + kClear + "1X2\r" + kClear + "N\r";  // refused, then N
  keys += std::string("G") + kClear + "\r";                      // empty is accepted
  keys += std::string("K") + kClear + "930\r";
  // An impossible hour, so the stored end time becomes "0000" instead of keeping its old value.
  keys += std::string("L") + kClear + "2400\r";
  keys += std::string("J") + kClear + "10\r";
  keys += std::string("A") + kClear + "Pat Doe\r";
  keys += std::string("B") + "zzz\x1b";  // Esc keeps the name
  keys += std::string("I") + "y";
  keys += "X";
  const SystemConfig saved = Run(keys);
  EXPECT_EQ(saved.WildcatHome, "C:\\WC\\");
  EXPECT_EQ(saved.StateCode, "PA");
  EXPECT_EQ(saved.LastchgConference, "N");
  EXPECT_EQ(saved.ReceiptConference, "");
  EXPECT_EQ(saved.PageStart, "0930");
  EXPECT_EQ(saved.PageEnd, "0000");
  EXPECT_EQ(saved.MinimumSession, "15");
  EXPECT_EQ(saved.SysopName, "Pat Doe");
  EXPECT_EQ(saved.BbsName, SystemConfig::Defaults().BbsName);
  EXPECT_EQ(saved.EchoStars, "Y");
  EXPECT_EQ(f.clock.TotalSlept() >= std::chrono::milliseconds(1500), true);  // the refusal
}

TEST_F(SystemConfigScreenTest, NothingIsWrittenBeforeX) {
  f.Type(std::string("B") + kClear + "Changed\r");
  // With no X typed, the screen asks for another key and the fake kit ends it by throwing, before
  // any save.
  EXPECT_THROW(EditSystemConfig(f.kit, context), SetupExit);  // the keys ran out
  EXPECT_EQ(LoadSystemConfigForSetup(dir.path()).BbsName, SystemConfig::Defaults().BbsName);
}

TEST_F(SystemConfigScreenTest, ConferenceLengthFollowsTheBbsType) {
  // The field takes three characters under this type, so "12345" stops at "123".
  SystemConfig saved = Run(std::string("G") + kClear + "12345\rX");
  EXPECT_EQ(saved.ReceiptConference, "123");  // Wildcat 3.xx
  // This run starts from the file saved above; @ moves the type from 3 to 4, and G accepts five
  // characters in the same session.
  saved = Run(std::string("@G") + kClear + "12345\rX");
  EXPECT_EQ(saved.BbsType, '4');
  EXPECT_EQ(saved.ReceiptConference, "12345");
}

TEST_F(SystemConfigScreenTest, AnErasedHelpPromptKeepsTheOldOne) {
  // M3 opens question 3, and its help prompt follows by itself and is accepted empty. The first X
  // leaves the questions, the second saves the record.
  const SystemConfig saved =
      Run(std::string("M3") + kClear + "Colour?\r" + kClear + "\r" + "X" + "X");
  EXPECT_EQ(saved.ExtraQuestion[3], "Colour?");
  EXPECT_EQ(saved.QuestionHelp[3], "Your favourite colour");
}

TEST_F(SystemConfigScreenTest, TheWildcatHomeOverrideIsShownAndSavedFromTheScreen) {
  // No field is edited, so the path in the saved file can have come just from the override,
  // applied by the time the screen saves.
  context.wildcat_home_override = "D:\\BBS\\";
  const SystemConfig saved = Run("X");
  EXPECT_EQ(saved.WildcatHome, "D:\\BBS\\");
}

}  // namespace
}  // namespace paxly::setup
