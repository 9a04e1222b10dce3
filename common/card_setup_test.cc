/*
 * Checks the payment setup record CARD.DAT: the byte layout of the 4.05 and 4.04 versions, the
 * questions asked of a decoded record, and loading and saving the file. The layout tests encode
 * one filled-in card and compare the bytes with a table of expected offsets, so the card and the
 * table have to be changed together. The conversion test reuses that table, with Diners Club left
 * out, for its expected result. The file tests work in a temporary directory and look at the bytes
 * left on disk as well as at the returned record.
 */
#include "common/card_setup.h"

#include <gtest/gtest.h>

#include "common/record_test_support.h"
#include "common/file_io_error.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

using namespace paxly::testing;

// The four texts follow the member order of ProcessorAddress, and BlockBytes rebuilds the same
// strings from the tag. A changed suffix here has to change there too.
ProcessorAddress Block(const std::string& tag) {
  return {tag + " name", tag + " street", tag + " city", tag + " phone"};
}

// Neighbouring processor bytes get different values (1, 2, 3, 1, 2, 3, 1 from Mastercard to
// checks), so two swapped neighbours fail the layout comparison. CardTable repeats these values as
// raw bytes.
CardSetup FullCard() {
  CardSetup card;
  card.AtsPaperless = 1;
  card.MastercardProcessor = PaymentProcessor::kDragon;
  card.VisaProcessor = PaymentProcessor::kCustom;
  card.AmexProcessor = PaymentProcessor::kAts;
  card.DiscoverProcessor = PaymentProcessor::kDragon;
  card.JcbProcessor = PaymentProcessor::kCustom;
  card.DinersProcessor = PaymentProcessor::kAts;
  card.CheckProcessor = PaymentProcessor::kDragon;
  card.AtsMerchant = Block("ats");
  card.CustomCardProcessor = Block("card");
  card.CustomCheckProcessor = Block("check");
  card.CustomDropFileName = "CUSTOM.TXT";
  card.DragonBbsCode = "1234";
  card.DragonChecksCode = "5678";
  card.AtsCode = "AB123";
  card.AtsInitials = "JQP";
  return card;
}

// A line takes 41 bytes, a length byte and 40 characters, so a block is 164 bytes long. With tag
// "ats" and offset 8 the lines start at 8, 49, 90 and 131, and the next block follows at 172.
std::vector<FieldBytes> BlockBytes(const std::string& tag, std::size_t offset) {
  return {{tag + ".Name", offset, Counted(tag + " name", 40)},
          {tag + ".Street", offset + 41, Counted(tag + " street", 40)},
          {tag + ".CityStateZip", offset + 82, Counted(tag + " city", 40)},
          {tag + ".Phones", offset + 123, Counted(tag + " phone", 40)}};
}

// The layout of either version: `shift` is 0 for 4.05 and 1 for 4.04 from the checks byte on.
std::vector<FieldBytes> CardTable(std::size_t shift, bool with_diners) {
  // The first six bytes ignore the shift because both versions agree on them. From the checks byte
  // on, 4.04 lies one byte lower: checks at 6 instead of 7, the drop file name at 499 instead of
  // 500.
  std::vector<FieldBytes> table = {
      {"AtsPaperless", 0, {1}},      {"MastercardProcessor", 1, {1}},
      {"VisaProcessor", 2, {2}},     {"AmexProcessor", 3, {3}},
      {"DiscoverProcessor", 4, {1}}, {"JcbProcessor", 5, {2}},
      {"CheckProcessor", 7 - shift, {1}},
      {"CustomDropFileName", 500 - shift, Counted("CUSTOM.TXT", 12)},
      {"DragonBbsCode", 513 - shift, Counted("1234", 4)},
      {"DragonChecksCode", 518 - shift, Counted("5678", 4)},
      {"AtsCode", 523 - shift, Counted("AB123", 5)},
      {"AtsInitials", 529 - shift, Counted("JQP", 4)},
  };
  // Byte 6 is Diners Club in 4.05 but the checks byte in 4.04, so a table with shift 1 must leave
  // this entry out or it would list byte 6 twice.
  if (with_diners) table.push_back({"DinersProcessor", 6, {3}});
  // The first element spells out the pair type; the braced ones after it are converted to that
  // type.
  for (const auto& [tag, offset] : {std::pair<std::string, std::size_t>{"ats", 8},
                                    {"card", 172}, {"check", 336}}) {
    const auto block = BlockBytes(tag, offset - shift);
    table.insert(table.end(), block.begin(), block.end());
  }
  return table;
}

TEST(CardSetupTest, FieldsSitAtTheirOffsetsInBothLayouts) {
  ExpectLayout(CardSetup().Encode(), {});  // the default record is all zeros
  ExpectLayout(FullCard().Encode(), CardTable(0, true));
  ExpectLayout(FullCard().Encode404(), CardTable(1, false));

  CardSetup decoded = CardSetup::Decode(FullCard().Encode());
  // Decoding fills raw with the source bytes, which FullCard() does not have. Clearing it leaves
  // the comparison to the decoded fields.
  decoded.raw.fill(0);
  EXPECT_EQ(FullCard(), decoded);
}

// Every byte but what lies behind a text's length, which a save zeroes.
TEST(CardSetupTest, LoadAndSaveKeepEveryByteButLeftoversBehindTexts) {
  const Bytes old = testing::RandomRecord(kCardRecordSize, 7);
  // Each entry is the offset of the length byte and the text's capacity. The five short texts
  // stand here; the loop adds the four lines of each address block.
  testing::TextFields texts = {{500, 12}, {513, 4}, {518, 4}, {523, 5}, {529, 4}};
  for (std::size_t block : {8u, 172u, 336u}) {
    for (std::size_t line = 0; line < 4; ++line) texts.push_back({block + 41 * line, 40});
  }
  const auto saved = CardSetup::Decode(old).Encode();
  EXPECT_EQ(testing::WithZeroedTexts(old, texts), Bytes(saved.begin(), saved.end()));
}

TEST(CardSetupTest, ConversionFrom404MovesChecksAndLeavesDinersNone) {
  CardSetup old_card = FullCard();
  old_card.DinersProcessor = PaymentProcessor::kNone;  // 4.04 had no Diners Club byte
  Bytes old404(kCardRecordSize404, 0);
  const auto encoded = old_card.Encode404();
  std::copy(encoded.begin(), encoded.end(), old404.begin());
  // In the 4.04 layout the checks byte is at 6, the place 4.05 gives to Diners Club. A conversion
  // that copied bytes straight across would turn this 1 into a Diners Club processor.
  old404[6] = 1;  // checks through Dragon

  const auto converted = ConvertCardSetup404(old404);
  std::vector<FieldBytes> table = CardTable(0, false);
  ExpectLayout(converted, table);  // byte 6 (Diners Club) is not listed: it must be 0
  EXPECT_EQ(0, converted[6]);
  EXPECT_EQ(1, converted[7]);
}

TEST(CardSetupTest, ConversionCopiesTextsByValue) {
  Bytes old404 = testing::RandomRecord(kCardRecordSize404, 8);
  // The name's length byte sits at 7 in the old record and at 8 in the new one, so its three
  // characters move from 8..10 to 9..11. The rest of the 40-character field, 12..48, must come out
  // as zeros although the old bytes there are random.
  old404[7] = 3;  // the ATS merchant's name: "abc" and leftovers behind it
  const auto converted = ConvertCardSetup404(old404);
  EXPECT_EQ(3, converted[8]);
  EXPECT_TRUE(std::equal(old404.begin() + 8, old404.begin() + 11, converted.begin() + 9));
  for (std::size_t i = 12; i < 49; ++i) ASSERT_EQ(0, converted[i]) << i;
  EXPECT_TRUE(std::equal(old404.begin(), old404.begin() + 6, converted.begin()));
}

TEST(CardSetupTest, AcceptedKindsFollowTheProcessorBytes) {
  CardSetup card;
  EXPECT_EQ(AcceptedPayments{}, AcceptedKinds(card));
  card.VisaProcessor = PaymentProcessor::kAts;
  card.DinersProcessor = static_cast<PaymentProcessor>(7);  // any non-zero byte accepts
  card.CheckProcessor = PaymentProcessor::kCustom;
  const AcceptedPayments accepted = AcceptedKinds(card);
  EXPECT_TRUE(accepted.Visa);
  EXPECT_TRUE(accepted.Diners);
  EXPECT_TRUE(accepted.Checks);
  EXPECT_FALSE(accepted.Mastercard || accepted.Amex || accepted.Discover || accepted.Jcb);
  EXPECT_EQ(PaymentProcessor::kAts, ProcessorOf(card, CardKind::kVisa));
  EXPECT_EQ(PaymentProcessor::kNone, ProcessorOf(card, CardKind::kJcb));
}

TEST(CardSetupTest, ProcessorDataCompleteness) {
  const CardSetup full = FullCard();
  EXPECT_TRUE(CustomCardDataComplete(full));
  EXPECT_TRUE(CustomCheckDataComplete(full));
  EXPECT_TRUE(AtsDataComplete(full));

  // Each case spoils one field of a complete card and gives the expected answer of all three
  // checks, so a change that leaks into another processor's check shows as well. The drop file
  // name counts for both custom checks but not for ATS.
  struct Case {
    const char* what;
    void (*change)(CardSetup&);
    bool card, check, ats;
  };
  const Case cases[] = {
      {"no drop file", [](CardSetup& c) { c.CustomDropFileName.clear(); }, false, false, true},
      {"card phones", [](CardSetup& c) { c.CustomCardProcessor.Phones.clear(); }, false, true,
       true},
      {"check street", [](CardSetup& c) { c.CustomCheckProcessor.Street.clear(); }, true, false,
       true},
      {"ATS code 0000", [](CardSetup& c) { c.AtsCode = "0000"; }, true, true, false},
      {"ATS code of 4", [](CardSetup& c) { c.AtsCode = "1234"; }, true, true, false},
      {"one initial", [](CardSetup& c) { c.AtsInitials = "J"; }, true, true, false},
      {"two initials", [](CardSetup& c) { c.AtsInitials = "JP"; }, true, true, true},
      {"merchant city", [](CardSetup& c) { c.AtsMerchant.CityStateZip.clear(); }, true, true,
       false},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one change from carrying over into the next.
    CardSetup card = full;
    c.change(card);
    EXPECT_EQ(c.card, CustomCardDataComplete(card)) << c.what;
    EXPECT_EQ(c.check, CustomCheckDataComplete(card)) << c.what;
    EXPECT_EQ(c.ats, AtsDataComplete(card)) << c.what;
  }
}

TEST(CardSetupFileTest, MissingFileIsCreatedAcceptingNothing) {
  testing::TempDir dir;
  const CardSetup card = LoadCardSetup(dir.path());
  EXPECT_EQ(AcceptedPayments{}, AcceptedKinds(card));
  // The file itself must be there afterwards, holding a whole zero record, and not just a default
  // card in memory.
  EXPECT_EQ(Bytes(kCardRecordSize, 0), testing::ReadBytes(dir / "CARD.DAT"));
  EXPECT_NE("0000", card.DragonBbsCode);  // empty, which the setup treats as a code
}

TEST(CardSetupFileTest, SaveWritesTheWholeFileUnderAnyCaseOfTheName) {
  testing::TempDir dir;
  // Bytes behind the record are no part of the payment setup: saving creates the file anew.
  const Bytes old = testing::RandomRecord(kCardRecordSize + 10, 9);
  testing::WriteBytes(dir / "card.dat", old);
  CardSetup card = LoadCardSetup(dir.path());
  card.AtsCode = "ZZ999";
  SaveCardSetup(dir.path(), card);
  // The save has to reuse the existing lower-case name. This check needs a file system that tells
  // upper and lower case apart.
  EXPECT_FALSE(std::filesystem::exists(dir / "CARD.DAT"));
  const auto saved = card.Encode();
  EXPECT_EQ(Bytes(saved.begin(), saved.end()), testing::ReadBytes(dir / "card.dat"));
}

TEST(CardSetupFileTest, AFileTooShortIsAnErrorAndIsNotReplaced) {
  testing::TempDir dir;
  // A 4.04 record is shorter than a 4.05 one, so loading runs out of bytes. The load does not
  // convert it by itself; ConvertCardSetup404 is a separate call, and the old bytes must still be
  // there for it.
  const Bytes old404(kCardRecordSize404, 5);  // a CARD.DAT that was never upgraded
  testing::WriteBytes(dir / "CARD.DAT", old404);
  EXPECT_THROW(LoadCardSetup(dir.path()), FileIoError);
  EXPECT_EQ(old404, testing::ReadBytes(dir / "CARD.DAT"));
}

}  // namespace
}  // namespace paxly
