// paxsetup run as the sysop runs it: on an 80 x 25 pseudo-terminal read through a terminal
// emulator, in a door directory of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/preferences.h"
#include "common/real6.h"
#include "common/system_config.h"
#include "test/e2e/harness.h"

namespace paxly::e2e {
namespace {

// The tail of the prompt under the about box. RunSetup puts that prompt up only after StartUp has
// returned, so once it is on screen the start-up files have been loaded or created.
constexpr char kAnyKey[] = "] to continue!";
// Sent ahead of a new value so that the field ends up holding only what is typed after it.
constexpr char kCtrlY[] = "\x19";

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Built from iterators and not from a C string, so zero bytes inside the record are kept and the
// length stays kSystemConfigSize.
std::string Text(const std::array<std::uint8_t, kSystemConfigSize>& record) {
  return std::string(record.begin(), record.end());
}

TEST(PaxsetupTest, FirstStartInAnEmptyDirectoryCreatesTheFilesBeforeTheMenu) {
  DoorProcess setup;
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  for (const char* name : {"PREF.DAT", "CARD.DAT", "WCSEC.DAT", "CODES.DAT", "SYSTEM.CFG",
                           "OLPREF.DAT", "ITEMS_A.DAT"}) {
    EXPECT_TRUE(setup.FileExists(name)) << name;
  }
  EXPECT_EQ(setup.ReadFile("SYSTEM.CFG"), "");
  EXPECT_EQ(setup.ReadFile("ITEMS_A.DAT"), "");
  EXPECT_EQ(setup.ReadFile("WCSEC.DAT"), "");
  // The count constructor: five zero bytes, not an empty string.
  EXPECT_EQ(setup.ReadFile("PREF.DAT"), std::string(5, '\0'));
  EXPECT_TRUE(setup.Sysop().HasTextAt(1, 1, " Version 4.05"));
  EXPECT_TRUE(setup.Sysop().Contains("Paxly Setup Program"));
  EXPECT_TRUE(setup.Sysop().Contains("Paxly Setup  V. 4.05"));

  setup.TypeLocal("x");  // dismisses the box and leaves the program at once
  EXPECT_TRUE(setup.ExitsWith(0));
  EXPECT_TRUE(setup.Sysop().Contains("Thank you for using Paxly Setup"));
}

// On the sysop's terminal, where a first start creates the store's files: --help is answered
// and nothing is created (it was once taken for the Wildcat home), nor for a bad option.
TEST(PaxsetupTest, HelpOnTheTerminalCreatesNoFile) {
  for (const char* option : {"--help", "--wildcat"}) {
    SCOPED_TRACE(option);
    DoorProcess setup;
    ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH, {option})));
    // The std::string makes this a comparison of characters; two const char pointers would compare
    // addresses.
    EXPECT_TRUE(setup.ExitsWith(option == std::string("--help") ? 0 : 2));
    EXPECT_TRUE(setup.Sysop().Contains("usage: paxsetup")) << setup.Report();
    for (const char* name : {"PREF.DAT", "CARD.DAT", "WCSEC.DAT", "CODES.DAT", "SYSTEM.CFG",
                             "OLPREF.DAT", "ITEMS_A.DAT"}) {
      EXPECT_FALSE(setup.FileExists(name)) << name;
    }
  }
}

TEST(PaxsetupTest, TheKeyThatDismissesTheAboutBoxChoosesFromTheMenu) {
  DoorProcess setup;
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  // One M does two jobs: it closes the about box and is then read by the main menu. A second M
  // here would go to the SYSTEM.CFG editor instead.
  setup.TypeLocal("M");
  // The frame's lower edge comes after its title in the same update: wait for it too.
  ASSERT_TRUE(setup.WaitForSysopText("[SYSTEM.CFG]"));
  EXPECT_TRUE(setup.WaitForSysopText("[PRESS (X) to eXit and Save SYSTEM.CFG]"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.WaitForSysopText("[Main Setup Menu]"));
  setup.TypeLocal("X");
  EXPECT_TRUE(setup.ExitsWith(0));
}

TEST(PaxsetupTest, EditingNameTaxAndConferenceChangesExactlyThoseBytes) {
  DoorProcess setup;
  SystemConfig original = SystemConfig::Defaults();
  original.SysopName = "Pat Doe";
  original.raw[2400] = 0x5A;  // leftovers in a reserved area must survive
  // The bytes as they stand on disk before the run. They are both the base of the expected record
  // and the reference for the byte-by-byte check at the end.
  const auto before = original.Encode();
  setup.WriteFile("SYSTEM.CFG", Text(before));
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  setup.TypeLocal("M");
  ASSERT_TRUE(setup.WaitForSysopText("[SYSTEM.CFG]"));
  setup.TypeLocal("b");
  ASSERT_TRUE(setup.WaitForSysopText("running this software  EXACTLY"));
  // Each edit waits for the field's own help text before typing and for the line prompt
  // afterwards, so no keystroke reaches a screen that is not up yet.
  setup.TypeLocal(std::string(kCtrlY) + "Night Owl BBS\r");
  ASSERT_TRUE(setup.WaitForSysopText("Select the Line"));
  setup.TypeLocal("F");
  ASSERT_TRUE(setup.WaitForSysopText("Sales tax rate For your state"));
  setup.TypeLocal(std::string(kCtrlY) + "0.0725\r");
  ASSERT_TRUE(setup.WaitForSysopText("Select the Line"));
  setup.TypeLocal("G");
  ASSERT_TRUE(setup.WaitForSysopText("RECEIPT.# into"));
  setup.TypeLocal(std::string(kCtrlY) + "12\r");
  ASSERT_TRUE(setup.WaitForSysopText("Select the Line"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.WaitForSysopText("[Main Setup Menu]"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.ExitsWith(0));

  // Starts from the decoded old bytes and not from Defaults(), so the stray byte at 2400 is
  // expected to come back too.
  SystemConfig expected = SystemConfig::Decode(before);
  expected.BbsName = "Night Owl BBS";
  // The records are compared after Encode, so a rate that binary cannot hold exactly is rounded
  // alike on both sides.
  expected.SalesTaxRate = 0.0725;
  expected.ReceiptConference = "12";
  const auto after = setup.ReadFile("SYSTEM.CFG");
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, Text(expected.Encode()));
  // Must stop the test on a mismatch: the loop below indexes the file up to this size.
  ASSERT_EQ(after->size(), kSystemConfigSize);
  for (std::size_t i = 0; i < kSystemConfigSize; ++i) {
    // The cast matters for bytes above 0x7F: where char is signed, 0x80 would read as -128 and
    // never equal 128.
    if (static_cast<std::uint8_t>((*after)[i]) == before[i]) continue;
    // Half-open ranges of the three edited fields: bytes 31 to 61, 324 to 329 and 842 to 1097. A
    // change at byte 62, for example, is reported.
    const bool name = i >= 31 && i < 62, tax = i >= 324 && i < 330, conference = i >= 842 && i < 1098;
    EXPECT_TRUE(name || tax || conference) << "byte " << i << " changed";
  }
}

TEST(PaxsetupTest, ArgumentFourTreatsTheBbsAsWildcat4ForThisRun) {
  DoorProcess setup;
  SystemConfig config = SystemConfig::Defaults();
  // Type 3 together with a home directory is what offers the refresh entry, so its absence below
  // can only come from the argument.
  config.BbsType = '3';
  config.WildcatHome = "C:\\WC\\";
  setup.WriteFile("SYSTEM.CFG", Text(config.Encode()));
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH, {"4"})));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  setup.TypeLocal(" ");
  ASSERT_TRUE(setup.WaitForSysopText("[Main Setup Menu]"));
  // Not offered under 4.xx: the menu window ends on row 18, where the entry would stand.
  ASSERT_TRUE(setup.WaitForSysopTextAt(18, 8, "\u2558\u2550\u2550"));
  // Meaningful only after the wait for the window's lower edge; on a half-read screen the text
  // would be absent whatever the program did.
  EXPECT_FALSE(setup.Sysop().Contains("Freshen WCSEC.DAT"));
  setup.TypeLocal("F");  // and not taken
  setup.TypeLocal("M");
  ASSERT_TRUE(setup.WaitForSysopText("[SYSTEM.CFG]"));
  setup.TypeLocal("G");
  ASSERT_TRUE(setup.WaitForSysopText("RECEIPT.# into"));
  setup.TypeLocal(std::string(kCtrlY) + "123456\r");  // five digits fit under 4.xx
  ASSERT_TRUE(setup.WaitForSysopText("Select the Line"));
  // The first X leaves the SYSTEM.CFG editor with a save, the second leaves the main menu.
  setup.TypeLocal("XX");
  ASSERT_TRUE(setup.ExitsWith(0));
  const auto saved = setup.ReadFile("SYSTEM.CFG");
  ASSERT_TRUE(saved);
  const SystemConfig after = SystemConfig::Decode(Bytes(*saved));
  EXPECT_EQ(after.ReceiptConference, "12345");
  EXPECT_EQ(after.BbsType, '3');  // the override is for this run only
}

TEST(PaxsetupTest, BothPreferenceFilesAreEditedAndSaved) {
  DoorProcess setup;
  SystemConfig config = SystemConfig::Defaults();
  config.SysopName = "Pat Doe";
  setup.WriteFile("SYSTEM.CFG", Text(config.Encode()));
  ASSERT_TRUE(setup.Start(ConsoleOnly(PAXSETUP_PATH)));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  setup.TypeLocal("1");
  ASSERT_TRUE(setup.WaitForSysopText("[Your PAXSETUP Preferences]"));
  setup.TypeLocal("C");
  // The row comes first here, then the column, the reverse of the kit's drawing calls.
  ASSERT_TRUE(setup.WaitForSysopTextAt(12, 59, "YES"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.WaitForSysopText("[Main Setup Menu]"));
  setup.TypeLocal("2");
  ASSERT_TRUE(setup.WaitForSysopText("[Your Paxly Online Preferences]"));
  // G opens the field, Ctrl-Y clears it and Enter accepts it empty; the field must then read
  // DSZ.COM. The std::string is needed because two character arrays cannot be added.
  setup.TypeLocal(std::string("G") + kCtrlY + "\r");
  ASSERT_TRUE(setup.WaitForSysopText("DSZ.COM"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.WaitForSysopText("[Main Setup Menu]"));
  setup.TypeLocal("X");
  ASSERT_TRUE(setup.ExitsWith(0));
  // The explicit length keeps the literal from ending at its first zero byte. The third byte is
  // the preference that C switched on.
  EXPECT_EQ(setup.ReadFile("PREF.DAT"), std::string("\0\0\1\0\0", 5));
  const auto door = setup.ReadFile("OLPREF.DAT");
  ASSERT_TRUE(door);
  const DoorPreferences prefs = DoorPreferences::Decode(Bytes(*door));
  EXPECT_EQ(prefs.ProtocolPath, "DSZ.COM");
  // Nobody typed this: StartUp fills it from the SysopName in SYSTEM.CFG, in capitals.
  EXPECT_EQ(prefs.LastchgName, "PAT DOE");
}

TEST(PaxsetupTest, AFileItCannotDoWithoutEndsItWithTheFramedErrorAndAFailureStatus) {
  DoorProcess setup;
  SystemConfig config = SystemConfig::Defaults();
  config.BbsType = '3';
  config.WildcatHome = "C:\\WC\\";  // with no SECLEVEL.DAT there, the refresh cannot run
  setup.WriteFile("SYSTEM.CFG", Text(config.Encode()));
  DoorOptions options = ConsoleOnly(PAXSETUP_PATH);
  // Maps the DOS drive C: to the test's own directory, where no WC directory has been made.
  options.env = {{"PAXLY_DRIVE_C", setup.Dir().string()}};
  ASSERT_TRUE(setup.Start(options));
  ASSERT_TRUE(setup.WaitForSysopText(kAnyKey));
  // No F is needed: with type 3 and a home directory, RunSetup starts the refresh itself before
  // the menu.
  setup.TypeLocal(" ");
  ASSERT_TRUE(setup.WaitForSysopText("ERROR!! can not find the File!!"));
  EXPECT_TRUE(setup.WaitForSysopText("SECLEVEL.DAT"));  // the line below, maybe not yet read
  EXPECT_TRUE(setup.ExitsWith(1));
}

TEST(PaxsetupTest, RefusesATerminalSmallerThan80By25) {
  DoorProcess setup;
  DoorOptions options = ConsoleOnly(PAXSETUP_PATH);
  // One column short of the minimum, so the edge of the check is what is tested.
  options.console_columns = 79;
  options.capture_stderr = true;
  ASSERT_TRUE(setup.Start(options));
  EXPECT_TRUE(setup.ExitsWith(2));
  EXPECT_TRUE(setup.WaitForStderr("at least 80 x 25"));
  // StartUp creates this file, and main must refuse the terminal before it gets that far.
  EXPECT_FALSE(setup.FileExists("PREF.DAT"));
}

}  // namespace
}  // namespace paxly::e2e
