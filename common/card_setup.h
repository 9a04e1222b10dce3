#pragma once
// CARD.DAT: the payment setup, one record of 534 bytes.
//
//   offset  size  field                 type
//   0       1     AtsPaperless          byte: 0 "Paper Trail", 1 "Paperless"
//   1       1     MastercardProcessor   PaymentProcessor
//   2       1     VisaProcessor         PaymentProcessor
//   3       1     AmexProcessor         PaymentProcessor
//   4       1     DiscoverProcessor     PaymentProcessor
//   5       1     JcbProcessor          PaymentProcessor
//   6       1     DinersProcessor       PaymentProcessor
//   7       1     CheckProcessor        PaymentProcessor
//   8       164   AtsMerchant           ProcessorAddress
//   172     164   CustomCardProcessor   ProcessorAddress
//   336     164   CustomCheckProcessor  ProcessorAddress
//   500     13    CustomDropFileName    CountedString[12]
//   513     5     DragonBbsCode         CountedString[4]; "0000" means none
//   518     5     DragonChecksCode      CountedString[4]; "0000" means none
//   523     6     AtsCode               CountedString[5]; "0000" means none
//   529     5     AtsInitials           CountedString[4]
//   534           end of record
//
// ProcessorAddress (164 bytes): four CountedString[40] at +0 name, +41 street, +82 city,
// state and zip, +123 phone numbers.
//
// The 4.04 layout (533 bytes) lacks the Diners Club byte: bytes 0..5 as above, CheckProcessor
// at 6, the postal blocks from 7, CustomDropFileName at 499, DragonBbsCode 512,
// DragonChecksCode 517, AtsCode 522, AtsInitials 528.
//
// The record is kept as the bytes it was read from; encoding writes only the fields that
// changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/bytes.h"

namespace paxly {

inline constexpr std::size_t kCardRecordSize = 534;
inline constexpr std::size_t kCardRecordSize404 = 533;
inline constexpr std::string_view kCardFileName = "CARD.DAT";

// Who handles a card type or checks. Any byte other than 0 means accepted, so a value outside
// the four names is kept as it is.
enum class PaymentProcessor : std::uint8_t {
  kNone = 0,    // "None!": not accepted
  kDragon = 1,  // "Dragon!": Dragon Business Services, SYSOP.CHG
  kCustom = 2,  // "Custom!": the custom drop file
  kAts = 3,     // "ATS!": the day's .ATS file
};

struct ProcessorAddress {
  std::string Name;
  std::string Street;
  std::string CityStateZip;
  std::string Phones;

  bool operator==(const ProcessorAddress&) const = default;
};

struct CardSetup {
  std::uint8_t AtsPaperless = 0;
  PaymentProcessor MastercardProcessor = PaymentProcessor::kNone;
  PaymentProcessor VisaProcessor = PaymentProcessor::kNone;
  PaymentProcessor AmexProcessor = PaymentProcessor::kNone;
  PaymentProcessor DiscoverProcessor = PaymentProcessor::kNone;
  PaymentProcessor JcbProcessor = PaymentProcessor::kNone;
  PaymentProcessor DinersProcessor = PaymentProcessor::kNone;
  PaymentProcessor CheckProcessor = PaymentProcessor::kNone;
  ProcessorAddress AtsMerchant;
  ProcessorAddress CustomCardProcessor;
  ProcessorAddress CustomCheckProcessor;
  std::string CustomDropFileName;
  std::string DragonBbsCode;
  std::string DragonChecksCode;
  std::string AtsCode;
  std::string AtsInitials;
  // The bytes the record was decoded from (zeros for a record built in memory).
  std::array<std::uint8_t, kCardRecordSize> raw{};

  // A default-constructed CardSetup is the record a missing CARD.DAT is created with: nothing
  // accepted, every text empty, every byte zero.

  static CardSetup Decode(ConstByteSpan record);     // kCardRecordSize bytes
  std::array<std::uint8_t, kCardRecordSize> Encode() const;
  static CardSetup Decode404(ConstByteSpan record);  // kCardRecordSize404 bytes
  std::array<std::uint8_t, kCardRecordSize404> Encode404() const;

  bool operator==(const CardSetup&) const = default;
};

// The upgrade of a 4.04 record: bytes 0..5 copied, Diners Club none, the old checks byte to
// CheckProcessor, the texts copied by value; every other byte zero.
std::array<std::uint8_t, kCardRecordSize> ConvertCardSetup404(ConstByteSpan old_record);

// ---- Derived values ----

enum class CardKind { kMastercard, kVisa, kAmex, kDiscover, kJcb, kDiners };

// What the door offers, computed once after loading.
struct AcceptedPayments {
  bool Mastercard = false;
  bool Visa = false;
  bool Discover = false;
  bool Amex = false;
  bool Jcb = false;
  bool Diners = false;
  bool Checks = false;

  bool operator==(const AcceptedPayments&) const = default;
};

AcceptedPayments AcceptedKinds(const CardSetup& card);

// The processor byte of a card kind (the processor of a card payment).
PaymentProcessor ProcessorOf(const CardSetup& card, CardKind kind);

// The data each processor needs, as the setup screen keeps them consistent: the custom block
// (name, street, city/state/zip, phones) and the drop file name all non-empty; the ATS
// merchant block complete, at least 2 initials and an ATS code of exactly 5 characters that
// is not "0000".
bool CustomCardDataComplete(const CardSetup& card);
bool CustomCheckDataComplete(const CardSetup& card);
bool AtsDataComplete(const CardSetup& card);

// ---- The file ----

// Reads record 0 of CARD.DAT in `directory` (name matched case-insensitively). A missing file
// is created holding the default record, which is returned. Any other failure, a file too
// short for the record included, throws FileIoError: an existing CARD.DAT is never replaced
// because it could not be read.
CardSetup LoadCardSetup(const std::filesystem::path& directory);

// Writes the record as the whole of CARD.DAT through a temporary file renamed over the old
// one. Throws FileIoError.
void SaveCardSetup(const std::filesystem::path& directory, const CardSetup& card);

}  // namespace paxly
