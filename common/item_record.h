#pragma once
// ItemRecord: one item of a category file ITEMS_x.DAT, 1564 bytes.
//
//   offset  size     field                type
//   0       2        ItemNumber           int16, position in the file + 1
//   2       31       Description          CountedString[30]
//   33      6        ItemCost             Real6
//   39      10 x 51  DetailLines[e]       CountedString[50], line e (0..9) at 39 + 51e
//   549     256      DefaultProfile       CountedString[255] (the editor stores 10 characters)
//   805     2        UpgradePriority      int16
//   807     1        ChangeProfile        bool
//   808     1        Taxable              bool
//   809     10 x 11  ExcludedProfiles[e]  CountedString[10], entry e at 809 + 11e
//   919     2        MinutesPerDay        int16
//   921     2        ExpireDays           int16
//   923     256      ExtraQuestions       CountedString[255], question digits ("027")
//   1179    6        ExtraChargeAmount    Real6
//   1185    16       ExtraChargeLabel     CountedString[15]
//   1201    2        MaxQuantity          int16
//   1203    1        ExtraChargePerUnit   bool
//   ---- the 4.04 layout (1204 bytes) ends here; the fields below are new in 4.05 ----
//   1204    10 x 11  IfProfile[e]         CountedString[10], entry e at 1204 + 11e
//   1314    10 x 11  ThenProfile[e]       CountedString[10], entry e at 1314 + 11e
//   1424    4        AddAccountCredits    int32
//   1428    4        AddNetmailCredits    int32
//   1432    4        AddBillingCredits    int32
//   1436    31       Notes                CountedString[30]
//   1467    1        RemoveExpireDate     bool
//   1468    1        VerifyShipping       bool
//   1469    31       AttachedFile         CountedString[30]
//   1500    64       reserved             carried unchanged; zeros in new records
//   1564             end of record
//
// The record is kept as the bytes it was read from; encoding writes only the fields that
// changed, so reserved bytes and characters behind a counted string's length survive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace paxly {

inline constexpr std::size_t kItemRecordSize = 1564;
inline constexpr std::size_t kItemRecordSize404 = 1204;
inline constexpr int kDetailLineCount = 10;
inline constexpr int kItemProfileCount = 10;  // excluded, "if" and "then" profile lists
inline constexpr std::size_t kItemReservedOffset = 1500;
inline constexpr std::size_t kItemReservedSize = 64;

struct ItemRecord {
  std::int16_t ItemNumber = 0;
  std::string Description;
  double ItemCost = 0;
  std::array<std::string, kDetailLineCount> DetailLines;
  std::string DefaultProfile;
  std::int16_t UpgradePriority = 0;
  bool ChangeProfile = false;
  bool Taxable = false;
  std::array<std::string, kItemProfileCount> ExcludedProfiles;
  std::int16_t MinutesPerDay = 0;
  std::int16_t ExpireDays = 0;
  std::string ExtraQuestions;
  double ExtraChargeAmount = 0;
  std::string ExtraChargeLabel;
  std::int16_t MaxQuantity = 0;
  bool ExtraChargePerUnit = false;
  std::array<std::string, kItemProfileCount> IfProfile;
  std::array<std::string, kItemProfileCount> ThenProfile;
  std::int32_t AddAccountCredits = 0;
  std::int32_t AddNetmailCredits = 0;
  std::int32_t AddBillingCredits = 0;
  std::string Notes;
  bool RemoveExpireDate = false;
  bool VerifyShipping = false;
  std::string AttachedFile;
  // The bytes the item was decoded from (zeros for an item built in memory).
  std::array<std::uint8_t, kItemRecordSize> raw{};

  // A new item at `position` (0-based): numbered position + 1, everything else empty or zero.
  static ItemRecord New(int position);

  // `record` must be kItemRecordSize bytes.
  static ItemRecord Decode(ConstByteSpan record);
  // The same into `item`, whose strings keep their room (a file read record by record).
  static void DecodeTo(ConstByteSpan record, ItemRecord& item);
  // Throws Real6RangeError for an amount no Real6 can hold.
  std::array<std::uint8_t, kItemRecordSize> Encode() const;
  // The same into `record` (kItemRecordSize bytes), such as a place in a run of records.
  void EncodeTo(ByteSpan record) const;

  // The 4.04 layout: the first kItemRecordSize404 bytes; the newer fields read as empty.
  static ItemRecord Decode404(ConstByteSpan record);
  std::array<std::uint8_t, kItemRecordSize404> Encode404() const;

  bool operator==(const ItemRecord&) const = default;
};

// The upgrade of one 4.04 record: the old texts copied by value (a text's length and
// characters, not what lay behind them), every other old field byte for byte, every newer
// field empty or zero, the reserved bytes zero.
std::array<std::uint8_t, kItemRecordSize> ConvertItem404(ConstByteSpan old_record);

}  // namespace paxly
