/*
 * Translates the CARD.DAT record between bytes and a CardSetup, in the 4.05 layout and the one
 * byte shorter-headed 4.04 layout. One decoder and one encoder serve both, steered by a CardLayout
 * table, and FirstCards and Blocks give them the same field order. Decoding keeps the source bytes
 * in `raw`, and encoding starts from those and writes the fields over them. Further functions
 * convert an old record, answer which payments are accepted and whether entered data is complete,
 * and load or save the file.
 */
#include "common/card_setup.h"

#include <algorithm>
#include <stdexcept>

#include "common/atomic_file.h"
#include "common/counted_string.h"
#include "common/dos_path.h"
#include "common/field_update.h"
#include "common/single_record_file.h"

namespace paxly {
namespace {

// Where the fields sit; the 4.04 layout is the same from CheckProcessor on, one byte earlier.
struct CardLayout {
  // DecodeWith demands exactly this length.
  std::size_t size;
  std::size_t diners;  // 0 when the layout has no Diners Club byte
  std::size_t checks;
  // Start of the first postal block; the drop file name and the codes after the blocks are
  // measured from here as well.
  std::size_t blocks;
};

constexpr CardLayout kLayout405{kCardRecordSize, 6, 7, 8};
constexpr CardLayout kLayout404{kCardRecordSize404, 0, 6, 7};

constexpr std::size_t kAtsPaperless = 0;
constexpr std::size_t kFirstCardProcessor = 1;  // Mastercard, Visa, Amex, Discover, JCB
constexpr std::size_t kAddressTextCapacity = 40;
// One byte more than the text, for its count.
constexpr std::size_t kAddressTextSize = kAddressTextCapacity + 1;
constexpr std::size_t kAddressSize = 4 * kAddressTextSize;  // 164
// Offsets from the start of the three postal blocks.
constexpr std::size_t kDropFileName = 3 * kAddressSize;  // 492: 500 in 4.05
// Each step is a capacity plus its count byte: 12 + 1 here gives 505, and the next ones are 510,
// 515 and 521. In 4.05, where the blocks start at 8, these are record bytes 513, 518, 523 and 529.
constexpr std::size_t kDragonBbsCode = kDropFileName + 13;
constexpr std::size_t kDragonChecksCode = kDragonBbsCode + 5;
constexpr std::size_t kAtsCode = kDragonChecksCode + 5;
constexpr std::size_t kAtsInitials = kAtsCode + 6;

constexpr std::size_t kDropFileNameCapacity = 12;
constexpr std::size_t kDragonCodeCapacity = 4;
constexpr std::size_t kAtsCodeCapacity = 5;
constexpr std::size_t kAtsInitialsCapacity = 4;

// The five card types that sit at bytes 1..5 in both layouts, in file order.
template <typename Card>
auto FirstCards(Card& card) {
  // The position in this array is the offset from byte 1, so reordering it would swap processors
  // in the file; Amex comes before Discover. The pointers lead into `card` and are const when
  // `card` is.
  return std::array{&card.MastercardProcessor, &card.VisaProcessor, &card.AmexProcessor,
                    &card.DiscoverProcessor, &card.JcbProcessor};
}

// The three postal blocks in file order.
template <typename Card>
auto Blocks(Card& card) {
  // Block i starts at blocks + i * 164, which in 4.05 means bytes 8, 172 and 336.
  return std::array{&card.AtsMerchant, &card.CustomCardProcessor, &card.CustomCheckProcessor};
}

PaymentProcessor GetProcessor(ConstByteSpan record, std::size_t offset) {
  // The cast checks no range, so a byte without a named value is carried along and PutProcessor
  // writes it back unchanged.
  return static_cast<PaymentProcessor>(GetByte(record, offset));
}

void PutProcessor(ByteSpan record, std::size_t offset, PaymentProcessor processor) {
  PutByte(record, offset, static_cast<std::uint8_t>(processor));
}

ProcessorAddress GetAddress(ConstByteSpan record, std::size_t offset) {
  ProcessorAddress address;
  // The four texts follow each other at offsets 0, 41, 82 and 123; UpdateAddress has to use the
  // same order.
  address.Name = GetCountedString(record, offset, kAddressTextCapacity);
  address.Street = GetCountedString(record, offset + kAddressTextSize, kAddressTextCapacity);
  address.CityStateZip =
      GetCountedString(record, offset + 2 * kAddressTextSize, kAddressTextCapacity);
  address.Phones = GetCountedString(record, offset + 3 * kAddressTextSize, kAddressTextCapacity);
  return address;
}

void UpdateAddress(ByteSpan record, std::size_t offset, const ProcessorAddress& address) {
  UpdateCountedString(record, offset, kAddressTextCapacity, address.Name);
  UpdateCountedString(record, offset + kAddressTextSize, kAddressTextCapacity, address.Street);
  UpdateCountedString(record, offset + 2 * kAddressTextSize, kAddressTextCapacity,
                      address.CityStateZip);
  UpdateCountedString(record, offset + 3 * kAddressTextSize, kAddressTextCapacity,
                      address.Phones);
}

CardSetup DecodeWith(ConstByteSpan record, const CardLayout& layout) {
  // Must come before the copy into `raw`, which has a fixed size and would be overrun by a longer
  // record.
  if (record.size() != layout.size) {
    throw std::invalid_argument("CARD.DAT record of " + std::to_string(record.size()) +
                                " bytes, expected " + std::to_string(layout.size));
  }
  CardSetup card;
  // Kept so that Encode can start from the bytes that were read. A 4.04 record fills only the
  // front part.
  std::copy(record.begin(), record.end(), card.raw.begin());
  card.AtsPaperless = GetByte(record, kAtsPaperless);
  const auto cards = FirstCards(card);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    *cards[i] = GetProcessor(record, kFirstCardProcessor + i);
  }
  // For 4.04 the member keeps the value a fresh CardSetup has.
  if (layout.diners != 0) card.DinersProcessor = GetProcessor(record, layout.diners);
  card.CheckProcessor = GetProcessor(record, layout.checks);
  const auto blocks = Blocks(card);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    *blocks[i] = GetAddress(record, layout.blocks + i * kAddressSize);
  }
  card.CustomDropFileName =
      GetCountedString(record, layout.blocks + kDropFileName, kDropFileNameCapacity);
  card.DragonBbsCode = GetCountedString(record, layout.blocks + kDragonBbsCode, kDragonCodeCapacity);
  card.DragonChecksCode =
      GetCountedString(record, layout.blocks + kDragonChecksCode, kDragonCodeCapacity);
  card.AtsCode = GetCountedString(record, layout.blocks + kAtsCode, kAtsCodeCapacity);
  card.AtsInitials = GetCountedString(record, layout.blocks + kAtsInitials, kAtsInitialsCapacity);
  return card;
}

// Writes the fields over what `record` already holds, so the caller has to fill the buffer
// beforehand.
void EncodeWith(const CardSetup& card, ByteSpan record, const CardLayout& layout) {
  PutByte(record, kAtsPaperless, card.AtsPaperless);
  const auto cards = FirstCards(card);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    PutProcessor(record, kFirstCardProcessor + i, *cards[i]);
  }
  // Offset 0 can stand for "no such byte" because byte 0 belongs to AtsPaperless in both layouts.
  if (layout.diners != 0) PutProcessor(record, layout.diners, card.DinersProcessor);
  PutProcessor(record, layout.checks, card.CheckProcessor);
  const auto blocks = Blocks(card);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    UpdateAddress(record, layout.blocks + i * kAddressSize, *blocks[i]);
  }
  UpdateCountedString(record, layout.blocks + kDropFileName, kDropFileNameCapacity,
                      card.CustomDropFileName);
  UpdateCountedString(record, layout.blocks + kDragonBbsCode, kDragonCodeCapacity,
                      card.DragonBbsCode);
  UpdateCountedString(record, layout.blocks + kDragonChecksCode, kDragonCodeCapacity,
                      card.DragonChecksCode);
  UpdateCountedString(record, layout.blocks + kAtsCode, kAtsCodeCapacity, card.AtsCode);
  UpdateCountedString(record, layout.blocks + kAtsInitials, kAtsInitialsCapacity,
                      card.AtsInitials);
}

bool Accepted(PaymentProcessor processor) { return processor != PaymentProcessor::kNone; }

bool BlockComplete(const ProcessorAddress& address) {
  // A single empty line makes the whole block incomplete.
  return !address.Name.empty() && !address.Street.empty() && !address.CityStateZip.empty() &&
         !address.Phones.empty();
}

}  // namespace

CardSetup CardSetup::Decode(ConstByteSpan record) { return DecodeWith(record, kLayout405); }

std::array<std::uint8_t, kCardRecordSize> CardSetup::Encode() const {
  // Bytes that the field writers leave alone come out as they were read.
  std::array<std::uint8_t, kCardRecordSize> record = raw;
  EncodeWith(*this, record, kLayout405);
  return record;
}

CardSetup CardSetup::Decode404(ConstByteSpan record) { return DecodeWith(record, kLayout404); }

std::array<std::uint8_t, kCardRecordSize404> CardSetup::Encode404() const {
  std::array<std::uint8_t, kCardRecordSize404> record;
  // The array starts uninitialised, so it must be filled before EncodeWith writes the fields into
  // it.
  std::copy_n(raw.begin(), kCardRecordSize404, record.begin());
  EncodeWith(*this, record, kLayout404);
  return record;
}

// Decodes by the old offsets and encodes by the new ones: the checks byte moves from 6 to 7, the
// blocks from 7 to 8, and byte 6 becomes Diners. A record of the wrong length throws from the
// decoder.
std::array<std::uint8_t, kCardRecordSize> ConvertCardSetup404(ConstByteSpan old_record) {
  CardSetup card = CardSetup::Decode404(old_record);
  // These bytes still lie at 4.04 offsets, while Encode would take them as the base of a 4.05
  // record.
  card.raw.fill(0);  // by value: nothing of the old bytes but the fields themselves
  // The old layout has no Diners byte, so the new record states outright that the card is not
  // taken.
  card.DinersProcessor = PaymentProcessor::kNone;
  return card.Encode();
}

AcceptedPayments AcceptedKinds(const CardSetup& card) {
  AcceptedPayments accepted;
  // A kind counts as accepted as soon as its processor is anything but kNone; whether that
  // processor's data is complete is not looked at here.
  accepted.Mastercard = Accepted(card.MastercardProcessor);
  accepted.Visa = Accepted(card.VisaProcessor);
  accepted.Discover = Accepted(card.DiscoverProcessor);
  accepted.Amex = Accepted(card.AmexProcessor);
  accepted.Jcb = Accepted(card.JcbProcessor);
  accepted.Diners = Accepted(card.DinersProcessor);
  accepted.Checks = Accepted(card.CheckProcessor);
  return accepted;
}

PaymentProcessor ProcessorOf(const CardSetup& card, CardKind kind) {
  switch (kind) {
    case CardKind::kMastercard: return card.MastercardProcessor;
    case CardKind::kVisa: return card.VisaProcessor;
    case CardKind::kAmex: return card.AmexProcessor;
    case CardKind::kDiscover: return card.DiscoverProcessor;
    case CardKind::kJcb: return card.JcbProcessor;
    case CardKind::kDiners: return card.DinersProcessor;
  }
  // Reached only by a value outside the listed kinds. With no default case, compilers can warn
  // when a new kind is not handled.
  return PaymentProcessor::kNone;
}

bool CustomCardDataComplete(const CardSetup& card) {
  // The drop file name is one field shared by custom cards and custom checks, so leaving it empty
  // makes both incomplete.
  return BlockComplete(card.CustomCardProcessor) && !card.CustomDropFileName.empty();
}

bool CustomCheckDataComplete(const CardSetup& card) {
  return BlockComplete(card.CustomCheckProcessor) && !card.CustomDropFileName.empty();
}

bool AtsDataComplete(const CardSetup& card) {
  return BlockComplete(card.AtsMerchant) && card.AtsInitials.size() >= 2 &&
         card.AtsCode.size() == 5 && card.AtsCode != "0000";
}

CardSetup LoadCardSetup(const std::filesystem::path& directory) {
  // What was loaded still passes through Decode, so a record of the wrong length throws
  // std::invalid_argument.
  return CardSetup::Decode(
      LoadOrCreateRecord(FindInDirectory(directory, kCardFileName), CardSetup().Encode()));
}

void SaveCardSetup(const std::filesystem::path& directory, const CardSetup& card) {
  // The encoded array is a temporary that lives until the call returns, so the span over it stays
  // valid throughout. An existing file keeps its permissions, and a new one gets the default mode.
  RewriteFile(FindInDirectory(directory, kCardFileName), ConstByteSpan(card.Encode()));
}

}  // namespace paxly
