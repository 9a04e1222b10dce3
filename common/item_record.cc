/*
 * Translates items between their record bytes and the fields of an ItemRecord, in the current
 * layout and in the shorter 4.04 one. Decoding keeps a copy of the bytes in raw besides filling
 * the fields; encoding starts from that copy and lays the fields over it, so bytes that no field
 * covers survive a load and save. Both layouts share one pair of helpers for the fields they have
 * in common. ConvertItem404 goes from old bytes to new ones without an ItemRecord in between.
 */
#include "common/item_record.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/counted_string.h"
#include "common/field_update.h"
#include "common/real6.h"

namespace paxly {
namespace {

// Byte offsets in the record, with no padding between fields: a counted string takes its capacity
// plus a length byte, a Real6 takes 6 bytes, an integer 2 or 4, a flag 1. So the description at 2
// runs for 31 bytes up to the cost at 33, and that for 6 up to the detail lines at 39. Changing
// one offset makes existing files unreadable.
constexpr std::size_t kItemNumber = 0;
constexpr std::size_t kDescription = 2;
constexpr std::size_t kItemCost = 33;
constexpr std::size_t kDetailLines = 39;
constexpr std::size_t kDefaultProfile = 549;
constexpr std::size_t kUpgradePriority = 805;
constexpr std::size_t kChangeProfile = 807;
constexpr std::size_t kTaxable = 808;
constexpr std::size_t kExcludedProfiles = 809;
constexpr std::size_t kMinutesPerDay = 919;
constexpr std::size_t kExpireDays = 921;
constexpr std::size_t kExtraQuestions = 923;
constexpr std::size_t kExtraChargeAmount = 1179;
constexpr std::size_t kExtraChargeLabel = 1185;
constexpr std::size_t kMaxQuantity = 1201;
constexpr std::size_t kExtraChargePerUnit = 1203;
// The first field that the shared old-layout helpers do not touch; from here on the fields exist
// in the current layout alone.
constexpr std::size_t kIfProfile = 1204;
constexpr std::size_t kThenProfile = 1314;
constexpr std::size_t kAddAccountCredits = 1424;
constexpr std::size_t kAddNetmailCredits = 1428;
constexpr std::size_t kAddBillingCredits = 1432;
constexpr std::size_t kNotes = 1436;
constexpr std::size_t kRemoveExpireDate = 1467;
constexpr std::size_t kVerifyShipping = 1468;
constexpr std::size_t kAttachedFile = 1469;

// Capacities count characters without the length byte, so the notes at 1436 take 31 bytes and end
// right before 1467. The long texts use 255, the most one length byte can express.
constexpr std::size_t kDescriptionCapacity = 30;
constexpr std::size_t kDetailLineCapacity = 50;
constexpr std::size_t kLongTextCapacity = 255;
constexpr std::size_t kProfileCapacity = 10;
constexpr std::size_t kLabelCapacity = 15;
constexpr std::size_t kNotesCapacity = 30;
constexpr std::size_t kAttachedFileCapacity = 30;

std::size_t DetailLineAt(int e) { return kDetailLines + (kDetailLineCapacity + 1) * e; }
// Works for the three profile lists, which differ in their base alone. With base 1204, entry 3 is
// at 1204 + 33 = 1237; ten entries fill the 110 bytes up to the next list at 1314.
std::size_t ProfileAt(std::size_t base, int e) { return base + (kProfileCapacity + 1) * e; }

// The offsets are fixed, so a span of another length would be read or written out of place or past
// its end. The public functions that take a span call this before they touch a byte.
void CheckSize(ConstByteSpan record, std::size_t size) {
  if (record.size() != size) {
    throw std::invalid_argument("item record of " + std::to_string(record.size()) +
                                " bytes, expected " + std::to_string(size));
  }
}

void GetProfiles(ConstByteSpan record, std::size_t base,
                 std::array<std::string, kItemProfileCount>& profiles) {
  for (int e = 0; e < kItemProfileCount; ++e) {
    GetCountedString(record, ProfileAt(base, e), kProfileCapacity, profiles[e]);
  }
}

void UpdateProfiles(ByteSpan record, std::size_t base,
                    const std::array<std::string, kItemProfileCount>& profiles) {
  for (int e = 0; e < kItemProfileCount; ++e) {
    UpdateCountedString(record, ProfileAt(base, e), kProfileCapacity, profiles[e]);
  }
}

// The fields that 4.04 already had, at the same offsets in both layouts.
void DecodeOldFields(ConstByteSpan record, ItemRecord& item) {
  item.ItemNumber = GetInt16(record, kItemNumber);
  GetCountedString(record, kDescription, kDescriptionCapacity, item.Description);
  item.ItemCost = GetReal6(record, kItemCost);
  for (int e = 0; e < kDetailLineCount; ++e) {
    GetCountedString(record, DetailLineAt(e), kDetailLineCapacity, item.DetailLines[e]);
  }
  GetCountedString(record, kDefaultProfile, kLongTextCapacity, item.DefaultProfile);
  item.UpgradePriority = GetInt16(record, kUpgradePriority);
  item.ChangeProfile = GetBool(record, kChangeProfile);
  item.Taxable = GetBool(record, kTaxable);
  GetProfiles(record, kExcludedProfiles, item.ExcludedProfiles);
  item.MinutesPerDay = GetInt16(record, kMinutesPerDay);
  item.ExpireDays = GetInt16(record, kExpireDays);
  GetCountedString(record, kExtraQuestions, kLongTextCapacity, item.ExtraQuestions);
  item.ExtraChargeAmount = GetReal6(record, kExtraChargeAmount);
  GetCountedString(record, kExtraChargeLabel, kLabelCapacity, item.ExtraChargeLabel);
  item.MaxQuantity = GetInt16(record, kMaxQuantity);
  item.ExtraChargePerUnit = GetBool(record, kExtraChargePerUnit);
}

// The record must already hold the item's earlier bytes, because UpdateReal6 and UpdateBool
// compare with what is stored there and write nothing when the value is equal. Integers and
// counted strings are written regardless.
void EncodeOldFields(const ItemRecord& item, ByteSpan record) {
  PutInt16(record, kItemNumber, item.ItemNumber);
  UpdateCountedString(record, kDescription, kDescriptionCapacity, item.Description);
  UpdateReal6(record, kItemCost, item.ItemCost);
  for (int e = 0; e < kDetailLineCount; ++e) {
    UpdateCountedString(record, DetailLineAt(e), kDetailLineCapacity, item.DetailLines[e]);
  }
  UpdateCountedString(record, kDefaultProfile, kLongTextCapacity, item.DefaultProfile);
  PutInt16(record, kUpgradePriority, item.UpgradePriority);
  UpdateBool(record, kChangeProfile, item.ChangeProfile);
  UpdateBool(record, kTaxable, item.Taxable);
  UpdateProfiles(record, kExcludedProfiles, item.ExcludedProfiles);
  PutInt16(record, kMinutesPerDay, item.MinutesPerDay);
  PutInt16(record, kExpireDays, item.ExpireDays);
  UpdateCountedString(record, kExtraQuestions, kLongTextCapacity, item.ExtraQuestions);
  UpdateReal6(record, kExtraChargeAmount, item.ExtraChargeAmount);
  UpdateCountedString(record, kExtraChargeLabel, kLabelCapacity, item.ExtraChargeLabel);
  PutInt16(record, kMaxQuantity, item.MaxQuantity);
  UpdateBool(record, kExtraChargePerUnit, item.ExtraChargePerUnit);
}

}  // namespace

ItemRecord ItemRecord::New(int position) {
  ItemRecord item;
  // Numbers start at 1 while positions start at 0. Position 32766 gives 32767, the largest number
  // the 16-bit field holds.
  item.ItemNumber = static_cast<std::int16_t>(position + 1);
  return item;
}

ItemRecord ItemRecord::Decode(ConstByteSpan record) {
  ItemRecord item;
  DecodeTo(record, item);
  return item;
}

// Lets a caller reuse one ItemRecord for many records. The size is checked first, so a span of the
// wrong length throws with the item unchanged.
void ItemRecord::DecodeTo(ConstByteSpan record, ItemRecord& item) {
  CheckSize(record, kItemRecordSize);
  // Encoding needs these bytes later as its starting point, so raw must come from the same record
  // as the fields.
  std::copy(record.begin(), record.end(), item.raw.begin());
  DecodeOldFields(record, item);
  GetProfiles(record, kIfProfile, item.IfProfile);
  GetProfiles(record, kThenProfile, item.ThenProfile);
  item.AddAccountCredits = GetInt32(record, kAddAccountCredits);
  item.AddNetmailCredits = GetInt32(record, kAddNetmailCredits);
  item.AddBillingCredits = GetInt32(record, kAddBillingCredits);
  GetCountedString(record, kNotes, kNotesCapacity, item.Notes);
  item.RemoveExpireDate = GetBool(record, kRemoveExpireDate);
  item.VerifyShipping = GetBool(record, kVerifyShipping);
  GetCountedString(record, kAttachedFile, kAttachedFileCapacity, item.AttachedFile);
}

std::array<std::uint8_t, kItemRecordSize> ItemRecord::Encode() const {
  std::array<std::uint8_t, kItemRecordSize> record;
  EncodeTo(record);
  return record;
}

void ItemRecord::EncodeTo(ByteSpan record) const {
  CheckSize(record, kItemRecordSize);
  // This has to come before the fields. Encode passes an array with no set contents, and the
  // update helpers would otherwise compare with whatever it held. With the copy in place, a flag
  // byte of 2 stays 2 while the flag is unchanged and becomes 0 once it is cleared.
  std::copy(raw.begin(), raw.end(), record.begin());
  EncodeOldFields(*this, record);
  UpdateProfiles(record, kIfProfile, IfProfile);
  UpdateProfiles(record, kThenProfile, ThenProfile);
  PutInt32(record, kAddAccountCredits, AddAccountCredits);
  PutInt32(record, kAddNetmailCredits, AddNetmailCredits);
  PutInt32(record, kAddBillingCredits, AddBillingCredits);
  UpdateCountedString(record, kNotes, kNotesCapacity, Notes);
  UpdateBool(record, kRemoveExpireDate, RemoveExpireDate);
  UpdateBool(record, kVerifyShipping, VerifyShipping);
  UpdateCountedString(record, kAttachedFile, kAttachedFileCapacity, AttachedFile);
}

ItemRecord ItemRecord::Decode404(ConstByteSpan record) {
  CheckSize(record, kItemRecordSize404);
  ItemRecord item;
  // Fills just the front of raw, as the old record is shorter. The rest of raw and the newer
  // fields, such as Notes and AttachedFile, stay as a fresh ItemRecord has them.
  std::copy(record.begin(), record.end(), item.raw.begin());
  DecodeOldFields(record, item);
  return item;
}

// Also works for an item decoded from the current layout, since the shared fields lie at the same
// offsets in raw. What the newer fields hold is not written and is lost in the result.
std::array<std::uint8_t, kItemRecordSize404> ItemRecord::Encode404() const {
  std::array<std::uint8_t, kItemRecordSize404> record;
  std::copy_n(raw.begin(), kItemRecordSize404, record.begin());
  EncodeOldFields(*this, record);
  return record;
}

std::array<std::uint8_t, kItemRecordSize> ConvertItem404(ConstByteSpan old_record) {
  CheckSize(old_record, kItemRecordSize404);
  // Numbers, flags and amounts move as the bytes they are (a zero cost with stray fraction
  // bytes, a flag stored as 2, stay as they were); texts move by value, so nothing that lay
  // behind an old text's length reaches the new file. Everything newer starts as zeros.
  std::array<std::uint8_t, kItemRecordSize> record{};
  // The whole old record goes in first and the texts are then put over it. The other order would
  // bring back the leftovers behind each text.
  std::copy(old_record.begin(), old_record.end(), record.begin());
  const auto by_value = [&](std::size_t offset, std::size_t capacity) {
    // For a description of 5 characters, the length is at offset 2 and the text at 3 to 7, and
    // offsets 8 to 32 become zero. The text is read from old_record, which stays unchanged
    // throughout.
    PutCountedString(record, offset, capacity, GetCountedString(old_record, offset, capacity));
  };
  by_value(kDescription, kDescriptionCapacity);
  for (int e = 0; e < kDetailLineCount; ++e) by_value(DetailLineAt(e), kDetailLineCapacity);
  by_value(kDefaultProfile, kLongTextCapacity);
  // A text field missing from this list would keep its leftover bytes, so the calls must cover
  // each counted string that the old layout has.
  for (int e = 0; e < kItemProfileCount; ++e) {
    by_value(ProfileAt(kExcludedProfiles, e), kProfileCapacity);
  }
  by_value(kExtraQuestions, kLongTextCapacity);
  by_value(kExtraChargeLabel, kLabelCapacity);
  return record;
}

}  // namespace paxly
