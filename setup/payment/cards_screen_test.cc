#include "setup/payment/cards_screen.h"

#include <gtest/gtest.h>

#include "common/test_temp_dir.h"
#include "setup/kit/kit_test_support.h"
#include "setup/payment/payment_menu.h"

namespace paxly::setup {
namespace {

using P = PaymentProcessor;

// Dragon is off ("0000") in both, so None moves on to the processor under test.
CardSetup WithAts() {
  CardSetup card;
  card.DragonBbsCode = "0000";
  card.AtsCode = "12345";
  card.AtsInitials = "ABC";
  card.AtsMerchant = {"Night Owl BBS", "1 Main St", "Springfield", "on file"};
  return card;
}

CardSetup WithCustomCards() {
  CardSetup card;
  card.DragonBbsCode = "0000";
  card.CustomCardProcessor = {"Card Co", "2 Main St", "Springfield", "on file"};
  card.CustomDropFileName = "ORDERS.TXT";
  return card;
}

TEST(CardsRulesTest, AKeyPressNeverLeavesAChoiceWhoseDataAreMissing) {
  struct Case {
    const char* name;
    CardSetup card;
    P from;
    P expected;  // after the advance and the normalising
  };
  CardSetup dragon;
  dragon.DragonBbsCode = "1234";
  CardSetup zeros;
  zeros.DragonBbsCode = "0000";
  const Case cases[] = {
      {"a new file's empty Dragon code offers Dragon", CardSetup{}, P::kNone, P::kDragon},
      {"a 0000 code skips Dragon", zeros, P::kNone, P::kNone},
      {"a Dragon code gives Dragon", dragon, P::kNone, P::kDragon},
      {"Dragon moves on to Custom, then to None without data", dragon, P::kDragon, P::kNone},
      {"complete custom data give Custom", WithCustomCards(), P::kNone, P::kCustom},
      {"Custom moves to ATS, which falls back to None", WithCustomCards(), P::kCustom, P::kNone},
      {"incomplete custom data fall through to ATS", WithAts(), P::kNone, P::kAts},
      {"ATS goes back to None", WithAts(), P::kAts, P::kNone},
  };
  for (const Case& c : cases) {
    CardSetup card = c.card;
    card.VisaProcessor = NextCardProcessor(card, c.from);
    NormaliseProcessors(card);
    EXPECT_EQ(card.VisaProcessor, c.expected) << c.name;
  }
}

TEST(CardsRulesTest, ChecksNeedTheirOwnCustomBlockAndBothDragonCodes) {
  CardSetup card = WithCustomCards();
  card.DragonBbsCode = "1234";
  EXPECT_EQ(NextCheckProcessor(card, P::kNone), P::kCustom);  // no checks code
  card.DragonChecksCode = "5678";
  EXPECT_EQ(NextCheckProcessor(card, P::kNone), P::kDragon);
  // Set directly, because with both codes present the next step from None would give Dragon.
  card.CheckProcessor = P::kCustom;
  NormaliseProcessors(card);
  EXPECT_EQ(card.CheckProcessor, P::kNone);  // the card block does not serve checks
  EXPECT_EQ(NextCheckProcessor(WithAts(), P::kCustom), P::kAts);
  EXPECT_EQ(NextCheckProcessor(CardSetup{}, P::kCustom), P::kNone);
}

TEST(CardsRulesTest, CodesAsEntered) {
  EXPECT_EQ(CodeOrNone(""), "0000");
  EXPECT_EQ(CodeOrNone("    "), "0000");
  EXPECT_EQ(CodeOrNone(" 123"), "0000");
  EXPECT_EQ(CodeOrNone("1234"), "1234");
  EXPECT_EQ(CodeOrNone("12  "), "12");
}

class CardsScreenTest : public ::testing::Test {
 protected:
  // The keys must end by leaving the screen, since the file is written only then. The result comes
  // from the file, not from the context, so the save is tested as well.
  CardSetup Run(std::string_view keys) {
    context.directory = dir.path();
    f.Type(keys);
    EditCardsAndChecks(f.kit, context);
    return LoadCardSetup(dir.path());
  }
  paxly::testing::TempDir dir;
  FakeKit f;
  SetupContext context;
};

TEST_F(CardsScreenTest, ClearingTheDragonCodeTurnsDragonChoicesBackToNone) {
  context.card.DragonBbsCode = "1234";
  context.card.DragonChecksCode = "5678";
  context.card.MastercardProcessor = P::kDragon;
  context.card.CheckProcessor = P::kDragon;
  // The control character empties the field, and accepting the empty entry stores 0000. Only H is
  // pressed, yet the checks code must be cleared with it.
  const CardSetup saved = Run("H\x19\rX");
  EXPECT_EQ(saved.DragonBbsCode, "0000");
  EXPECT_EQ(saved.DragonChecksCode, "0000");
  EXPECT_EQ(saved.MastercardProcessor, P::kNone);
  EXPECT_EQ(saved.CheckProcessor, P::kNone);
}

TEST_F(CardsScreenTest, AFourCharacterAtsCodeMakesAtsUnavailableAndNTogglesThePaperTrail) {
  context.card = WithAts();
  context.card.VisaProcessor = P::kAts;
  // The literal is split after the escape because 1234 would otherwise be read as more hex digits.
  // Three presses of N take the flag from 0 to 1.
  const CardSetup saved = Run("M\x19" "1234\rNN" "N\r");  // Enter leaves and saves, like X
  EXPECT_EQ(saved.AtsCode, "1234");
  EXPECT_EQ(saved.VisaProcessor, P::kNone);
  EXPECT_EQ(saved.AtsPaperless, 1);
  // As the screen stood at the last key: the mark at the paperless position.
  EXPECT_EQ(f.Shown().At(8 + 60, 1 + 18).glyph, '*');
  // Window column 44 is screen column 52; the blank shows that the old mark was wiped.
  EXPECT_EQ(f.Shown().At(8 + 44, 1 + 18).glyph, ' ');
}

// A door that never lets go of CARD.DAT: the save gives up after its round of attempts, the
// screen stays with the edits, X tries again, Esc leaves with nothing written.
TEST_F(CardsScreenTest, ASaveThatALockRefusesCanBeTriedAgainOrLeft) {
  context.directory = dir.path();
  SaveCardSetup(dir.path(), context.card);
  const auto before = paxly::testing::ReadBytes(dir / "CARD.DAT");
  OpenOptions reader;
  reader.access = Access::kRead;
  reader.sharing = Sharing::kDenyWrite;
  OpenResult door = SharedFile::Open(dir / "CARD.DAT", reader);
  ASSERT_TRUE(door.file);
  f.Type("NXX\x1b");
  EditCardsAndChecks(f.kit, context);
  EXPECT_EQ(paxly::testing::ReadBytes(dir / "CARD.DAT"), before);
  EXPECT_EQ(context.card.AtsPaperless, 1);  // kept for the next save
  std::string notice;  // as the screen stood at the last key
  for (int column = 10; column < 10 + 41; ++column) {
    notice.push_back(static_cast<char>(f.Shown().At(column, 23).glyph));
  }
  EXPECT_EQ(notice, "[NOT SAVED:  (X) Save again, (Esc) Leave]");
  EXPECT_EQ(f.kit.WindowCount(), 0);
  door.file->Close();
  EXPECT_EQ(Run("X").AtsPaperless, 1);
}

}  // namespace
}  // namespace paxly::setup
