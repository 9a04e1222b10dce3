/*
 * Drives both preference screens with scripted keys on a fake kit, then loads the saved files from
 * a temporary directory to check the result. Typed keys must include the final X, since that is
 * what ends a screen and triggers its save.
 */
#include "setup/config/preferences_editor.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"
#include "setup/kit/kit_test_support.h"

namespace paxly::setup {
namespace {

constexpr char kClear[] = "\x19";  // Ctrl-Y empties a field

class PreferencesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context.directory = dir.path();
    context.door_preferences = DoorPreferences::Defaults();
  }
  paxly::testing::TempDir dir;
  FakeKit f;
  SetupContext context;
};

TEST_F(PreferencesScreenTest, TogglesApplyToTheKitAtOnceAndAreSaved) {
  // Lower-case letters work as well as capitals; C is left alone so that one option can be seen to
  // stay off.
  f.Type("abX");
  EditSetupPreferences(f.kit, context);
  EXPECT_TRUE(f.kit.Options().exploding);
  EXPECT_TRUE(f.kit.Options().sound);
  EXPECT_EQ(f.console.Bells(), 0);  // the window closed as it opened: without exploding
  const SetupPreferences saved = LoadSetupPreferences(dir.path());
  EXPECT_TRUE(saved.ExplodingWindows);
  EXPECT_TRUE(saved.SoundEffects);
  EXPECT_FALSE(saved.InsertByDefault);
}

TEST_F(PreferencesScreenTest, DoorPreferencesAreSavedEvenUnchanged) {
  FillLastchgName(context.door_preferences, "Pat Doe");
  // G is emptied and accepted, which must bring back DSZ.COM; the closing A flips PermitLogoff
  // once, from on to off.
  f.Type(std::string("E") + kClear + "lee ray\r" + "G" + kClear + "\r" + "D" + kClear + "#\r" +
         "AX");
  EditDoorPreferences(f.kit, context);
  const DoorPreferences saved = LoadDoorPreferencesForSetup(dir.path());
  EXPECT_EQ(saved.LastchgName, "LEE RAY");
  EXPECT_EQ(saved.ProtocolPath, "DSZ.COM");
  EXPECT_EQ(saved.CurrencySign, "#");
  EXPECT_FALSE(saved.PermitLogoff);

  paxly::testing::TempDir other;
  SetupContext fresh;
  fresh.directory = other.path();
  fresh.door_preferences = DoorPreferences::Defaults();
  FillLastchgName(fresh.door_preferences, "Pat Doe");
  // E is never pressed here, yet the name comes back in capitals, so the upper case does not
  // depend on the edit field.
  f.Type("X");
  EditDoorPreferences(f.kit, fresh);
  EXPECT_EQ(LoadDoorPreferencesForSetup(other.path()).LastchgName, "PAT DOE");
}

}  // namespace
}  // namespace paxly::setup
