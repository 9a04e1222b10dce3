// The catalogue records and their 4.04 forms, the value encodings inside them, and the
// caller's Wildcat user record: any bytes a damaged or hostile file can hold.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/card_setup.h"
#include "common/counted_string.h"
#include "common/item_record.h"
#include "common/real6.h"
#include "door/screen/user_record.h"
#include "fuzz/record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paxly;
  using fuzz::RecordOf;

  const auto item = RecordOf(data, size, kItemRecordSize);
  fuzz::CheckRoundTrip<ItemRecord>(item);
  const auto old_item = RecordOf(data, size, kItemRecordSize404);
  const auto converted = ConvertItem404(ConstByteSpan(old_item));
  // The new layout begins with the old record's fields; the rest is zero.
  PAXLY_FUZZ_CHECK(std::all_of(converted.begin() + kItemRecordSize404, converted.end(),
                               [](std::uint8_t b) { return b == 0; }));
  ItemRecord::Decode(ConstByteSpan(converted));

  const auto old_card = RecordOf(data, size, kCardRecordSize404);
  const auto card = ConvertCardSetup404(ConstByteSpan(old_card));
  CardSetup::Decode(ConstByteSpan(card));
  fuzz::CheckRoundTrip<CardSetup>(RecordOf(data, size, kCardRecordSize));

  // Every six bytes are some Real6: it reads as a finite number that writes back to the
  // same value.
  for (std::size_t at = 0; at + 6 <= size; at += 6) {
    Real6Bytes bytes;
    std::copy_n(data + at, 6, bytes.begin());
    const double value = DecodeReal6(bytes);
    PAXLY_FUZZ_CHECK(std::isfinite(value));
    PAXLY_FUZZ_CHECK(DecodeReal6(EncodeReal6(value)) == value);
  }

  // A counted string claims any length: it never reads past its capacity or its record.
  if (size >= 3) {
    // Capacities run from 1 to 255.
    const std::size_t capacity = std::min<std::size_t>(1 + data[0] % 255, size - 2);
    const std::string text = GetCountedString(ConstByteSpan(data + 1, size - 1), 0, capacity);
    PAXLY_FUZZ_CHECK(text.size() <= capacity);
  }

  UserRecord::Bytes user{};
  std::copy_n(data, std::min(size, user.size()), user.begin());
  UserRecord record(user);
  PAXLY_FUZZ_CHECK(record.Profile().size() <= kUserProfileCapacity);
  record.ExpiryDay();
  record.AccountBalance();
  record.SetProfile(record.Profile());
  PAXLY_FUZZ_CHECK(UserRecord(record.bytes()).Profile() == record.Profile());
  return 0;
}
