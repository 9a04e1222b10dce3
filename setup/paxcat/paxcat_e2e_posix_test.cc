// paxcat import while the door shows the category to a caller: the door goes on, and the
// next look at the category shows the new items.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/profiles.h"
#include "tools/demo_store_visit.h"
#include "tools/test_process.h"

namespace paxly::e2e {
namespace {

// The test plays the caller through door_, waiting for text on the screen before it goes on, and
// runs paxcat as a process of its own in door_.Dir() between two looks at category A. It judges
// the import by its exit status and by what the caller then sees; it does not read the item file
// itself.
class ImportDuringAVisit : public DemoStoreVisit {};

// Category A of the demo (three memberships and credits) becomes one item, dearer.
constexpr char kSheet[] =
    "Category,ItemNumber,Description,ItemCost,DetailLine1,DetailLine2,DetailLine3,DetailLine4,"
    "DetailLine5,DetailLine6,DetailLine7,DetailLine8,DetailLine9,DetailLine10,DefaultProfile,"
    "UpgradePriority,ChangeProfile,Taxable,ExcludedProfile1,ExcludedProfile2,ExcludedProfile3,"
    "ExcludedProfile4,ExcludedProfile5,ExcludedProfile6,ExcludedProfile7,ExcludedProfile8,"
    "ExcludedProfile9,ExcludedProfile10,MinutesPerDay,ExpireDays,ExtraQuestions,"
    "ExtraChargeAmount,ExtraChargeLabel,MaxQuantity,ExtraChargePerUnit,IfProfile1,IfProfile2,"
    "IfProfile3,IfProfile4,IfProfile5,IfProfile6,IfProfile7,IfProfile8,IfProfile9,IfProfile10,"
    "ThenProfile1,ThenProfile2,ThenProfile3,ThenProfile4,ThenProfile5,ThenProfile6,"
    "ThenProfile7,ThenProfile8,ThenProfile9,ThenProfile10,AddAccountCredits,AddNetmailCredits,"
    "AddBillingCredits,Notes,RemoveExpireDate,VerifyShipping,AttachedFile\r\n"
    "A,1,\"Platinum membership, 1 year\",179.00,Everything there is.,,,,,,,,,,,0,N,Y,,,,,,,,"
    ",,,0,0,,0.00,,1,N,,,,,,,,,,,,,,,,,,,,,0,0,0,,N,N,\r\n";

TEST_F(ImportDuringAVisit, TheDoorGoesOnAndShowsTheNewCategoryNextTime) {
  StartToMenu();
  OpenBrief('a');
  // The old listing has to be on the screen before the import starts; otherwise the import would
  // not fall within the look at the category.
  ASSERT_TRUE(door_.WaitForCallerText("Silver membership"));

  door_.WriteFile("items.csv", kSheet);
  const int null = ::open("/dev/null", O_RDWR);
  ASSERT_GE(null, 0);
  testing::ProgramCall import{{PAXCAT_PATH, "import", "items.csv"}, door_.Dir()};
  const int pid = testing::StartProgram(import, null);
  ::close(null);
  // Waiting for the exit before the next key puts the second look after the replacement.
  EXPECT_EQ(0, testing::WaitProgram(pid, std::chrono::seconds(20)));

  door_.TypeCaller("q");
  ASSERT_TRUE(WaitMenu());
  OpenBrief('a', false);
  ASSERT_TRUE(door_.WaitForCallerText("Platinum membership, 1 year")) << door_.Report();
  EXPECT_TRUE(door_.WaitForCallerText("179.00"));
  // Asked only once the new item has shown, since until then the old listing could still be there.
  EXPECT_FALSE(door_.Caller().Contains("Silver membership"));
}

}  // namespace
}  // namespace paxly::e2e
