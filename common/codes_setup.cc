/*
 * Converts CODES.DAT between its 177 bytes and a CodesSetup, and loads and saves it for the door
 * and the setup program. Decode keeps the original bytes in raw, and Encode starts from them, so a
 * load followed by a save preserves what no field change touches. The order tables translate file
 * slots to CodeList indexes in both directions and must be used alike in both. The door's load
 * waits for a busy file and ends with a framed error, while the setup load creates a missing file.
 */
#include "common/codes_setup.h"

#include <algorithm>
#include <stdexcept>

#include "common/counted_string.h"
#include "common/dos_path.h"
#include "common/field_update.h"
#include "common/missing_file.h"
#include "common/record_file.h"
#include "common/single_record_file.h"

namespace paxly {
namespace {

// Each group starts where the previous one ends: 6 + 6 * 11 = 72, 72 + 12 = 84, 84 + 12 = 96, 96 +
// 72 = 168, 168 + 6 = 174. Resizing one group would move all that follow.
constexpr std::size_t kOffered = 0;
constexpr std::size_t kLevel = 6;
constexpr std::size_t kLevelCapacity = 10;
constexpr std::size_t kDays = 72;
constexpr std::size_t kMinutes = 84;
constexpr std::size_t kCredits = 96;
constexpr std::size_t kCreditsSize = 12;
// These three are relative to the start of a credits block, not to the record. Account credits of
// slot 2 are at 96 + 24 + 4 = 124.
constexpr std::size_t kNetmail = 0;
constexpr std::size_t kAccount = 4;
constexpr std::size_t kBilling = 8;
constexpr std::size_t kRemoveExpiry = 168;
constexpr std::size_t kMinimumAge = 174;

using L = CodeList;
// The file order of each group: slot i of the group holds the list named here.
constexpr PerCodeList<CodeList> kOrderP{L::kPrivate1, L::kPrivate2, L::kTabs10,
                                        L::kTabs25,   L::kBbs10,    L::kBbs25};
// Unlike order P, which equals the enum order, this one really moves entries: slot 0 is TABS10, so
// its credits go to index 2 in memory.
constexpr PerCodeList<CodeList> kOrderT{L::kTabs10, L::kTabs25, L::kPrivate1,
                                        L::kPrivate2, L::kBbs10, L::kBbs25};
// The minimum ages, in file order.
constexpr PerCodeKind<CodeKind> kAgeOrder{CodeKind::kTabs, CodeKind::kBbs900, CodeKind::kPrivate};

// InfoOf indexes this table by enum value, so the rows must stay in the order of the CodeList
// enumerators.
constexpr PerCodeList<CodeListInfo> kLists{{
    {L::kPrivate1, "PRIVATE1.LST", CodeKind::kPrivate, ""},
    {L::kPrivate2, "PRIVATE2.LST", CodeKind::kPrivate, ""},
    {L::kTabs10, "TABS10.LST", CodeKind::kTabs, "10.00"},
    {L::kTabs25, "TABS25.LST", CodeKind::kTabs, "25.00"},
    {L::kBbs10, "BBS10.LST", CodeKind::kBbs900, "10.00"},
    {L::kBbs25, "BBS25.LST", CodeKind::kBbs900, "25.00"},
}};

std::size_t CreditsAt(std::size_t slot) { return kCredits + kCreditsSize * slot; }

CodesSetup ReadRecordZero(RecordFile& file) {
  std::array<std::uint8_t, kCodesRecordSize> record;
  file.Seek(0);
  file.Read(record);
  // The bytes are already in the local array, so the file need not stay open while they are
  // decoded.
  file.Close();
  return CodesSetup::Decode(record);
}

}  // namespace

CodesSetup CodesSetup::Decode(ConstByteSpan record) {
  // With the exact size enforced here, the fixed offsets below all fall inside the record.
  if (record.size() != kCodesRecordSize) {
    throw std::invalid_argument("CODES.DAT record of " + std::to_string(record.size()) +
                                " bytes");
  }
  CodesSetup codes;
  std::copy(record.begin(), record.end(), codes.raw.begin());
  for (std::size_t slot = 0; slot < kCodeListCount; ++slot) {
    const std::size_t p = ListIndex(kOrderP[slot]);
    codes.CodeOffered[p] = GetBool(record, kOffered + slot);
    codes.CodeLevel[p] = GetCountedString(record, kLevel + (kLevelCapacity + 1) * slot,
                                          kLevelCapacity);
    codes.CodeDays[p] = GetInt16(record, kDays + 2 * slot);
    codes.CodeMinutes[p] = GetInt16(record, kMinutes + 2 * slot);
    // The same slot names a different list in this half of the loop. Slot 2 is TABS10 for the
    // level and days but PRIVATE1 for the credits and expiry flag.
    const std::size_t t = ListIndex(kOrderT[slot]);
    codes.Credits[t].NetmailCredits = GetInt32(record, CreditsAt(slot) + kNetmail);
    codes.Credits[t].AccountCredits = GetInt32(record, CreditsAt(slot) + kAccount);
    codes.Credits[t].BillingCredits = GetInt32(record, CreditsAt(slot) + kBilling);
    codes.CodeRemoveExpiry[t] = GetBool(record, kRemoveExpiry + slot);
  }
  for (std::size_t slot = 0; slot < kCodeKindCount; ++slot) {
    codes.CodeMinimumAge[KindIndex(kAgeOrder[slot])] = GetByte(record, kMinimumAge + slot);
  }
  return codes;
}

std::array<std::uint8_t, kCodesRecordSize> CodesSetup::Encode() const {
  // Starting from the original bytes matters for flags and strings, whose value does not fix every
  // stored byte, such as characters behind a length. Integers can be written each time, because an
  // unchanged value gives the same bytes.
  std::array<std::uint8_t, kCodesRecordSize> record = raw;
  for (std::size_t slot = 0; slot < kCodeListCount; ++slot) {
    const std::size_t p = ListIndex(kOrderP[slot]);
    UpdateBool(record, kOffered + slot, CodeOffered[p]);
    UpdateCountedString(record, kLevel + (kLevelCapacity + 1) * slot, kLevelCapacity,
                        CodeLevel[p]);
    PutInt16(record, kDays + 2 * slot, CodeDays[p]);
    PutInt16(record, kMinutes + 2 * slot, CodeMinutes[p]);
    const std::size_t t = ListIndex(kOrderT[slot]);
    PutInt32(record, CreditsAt(slot) + kNetmail, Credits[t].NetmailCredits);
    PutInt32(record, CreditsAt(slot) + kAccount, Credits[t].AccountCredits);
    PutInt32(record, CreditsAt(slot) + kBilling, Credits[t].BillingCredits);
    UpdateBool(record, kRemoveExpiry + slot, CodeRemoveExpiry[t]);
  }
  for (std::size_t slot = 0; slot < kCodeKindCount; ++slot) {
    PutByte(record, kMinimumAge + slot, CodeMinimumAge[KindIndex(kAgeOrder[slot])]);
  }
  return record;
}

const CodeListInfo& InfoOf(CodeList list) { return kLists[ListIndex(list)]; }

std::array<CodeList, 2> ListsOf(CodeKind kind) {
  switch (kind) {
    case CodeKind::kTabs: return {L::kTabs10, L::kTabs25};
    case CodeKind::kBbs900: return {L::kBbs10, L::kBbs25};
    case CodeKind::kPrivate: return {L::kPrivate1, L::kPrivate2};
  }
  // Reached only by a value cast from outside the three enumerators.
  throw std::out_of_range("code kind");
}

CodeOffers OffersOf(const CodesSetup& codes) {
  // One offered list is enough for its kind: with only TABS25 offered, TabsOffered is true.
  const auto offered = [&](CodeKind kind) {
    const auto lists = ListsOf(kind);
    return codes.CodeOffered[ListIndex(lists[0])] || codes.CodeOffered[ListIndex(lists[1])];
  };
  CodeOffers offers;
  offers.TabsOffered = offered(CodeKind::kTabs);
  offers.PrivateOffered = offered(CodeKind::kPrivate);
  offers.Bbs900Offered = offered(CodeKind::kBbs900);
  return offers;
}

CodesSetup LoadCodesSetup(const std::filesystem::path& directory, FileProblemReporter& reporter,
                          WaitClock& clock, LockRetryPolicy policy) {
  OpenOptions options;
  options.access = Access::kRead;
  options.sharing = Sharing::kDenyWrite;
  RetryResult result = OpenWithRetry(FindInDirectory(directory, kCodesFileName), options, policy,
                                     reporter, clock);
  // A missing file is reported under its own spelling of the name. Every other failure to open,
  // not just a busy file, takes the branch below.
  if (result.outcome == RetryOutcome::kNotFound) {
    EndWithFatalFileError(reporter, std::string(kCodesMissingName), "open: " + result.last.reason);
  }
  if (result.outcome != RetryOutcome::kOpened) {
    EndWithFatalFileError(reporter, std::string(kCodesBusyName), "open: " + result.last.reason);
  }
  // The dereference relies on both error branches above not returning, so a file is present here.
  RecordFile file(std::move(*result.last.file), kCodesRecordSize);
  return ReadRecordZero(file);
}

CodesSetup LoadCodes(const std::filesystem::path& directory) {
  return CodesSetup::Decode(
      LoadOrCreateRecord(FindInDirectory(directory, kCodesFileName), CodesSetup().Encode()));
}

void SaveCodes(const std::filesystem::path& directory, const CodesSetup& codes) {
  const auto record = codes.Encode();
  // Looking the name up first reuses an existing file such as codes.dat instead of creating a
  // second one beside it.
  SaveRecordZero(FindInDirectory(directory, kCodesFileName), record);
}

}  // namespace paxly
