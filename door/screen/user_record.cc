/*
 * Each getter decodes its field from the record's bytes on every call and each setter encodes
 * straight back into them. No decoded copy is kept, so the byte array is always current and can be
 * written out as it stands.
 */
#include "door/screen/user_record.h"

#include "common/bytes.h"
#include "common/counted_string.h"

namespace paxly {

std::string UserRecord::Profile() const {
  return GetCountedString(bytes_, kUserProfileOffset, kUserProfileCapacity);
}

void UserRecord::SetProfile(std::string_view name) {
  PutCountedString(bytes_, kUserProfileOffset, kUserProfileCapacity, name);
}

std::uint16_t UserRecord::ExpiryDay() const {
  // The 16-bit reader is signed; the cast turns -1 back into 65535 and keeps days above 32767
  // positive.
  return static_cast<std::uint16_t>(GetInt16(bytes_, kUserExpiryOffset));
}

void UserRecord::SetExpiryDay(std::uint16_t day) {
  // 40000 passes through as -25536, which has the same 16 bits.
  PutInt16(bytes_, kUserExpiryOffset, static_cast<std::int16_t>(day));
}

std::int32_t UserRecord::AccountBalance() const { return GetInt32(bytes_, kUserAccountBalanceOffset); }
void UserRecord::SetAccountBalance(std::int32_t value) {
  PutInt32(bytes_, kUserAccountBalanceOffset, value);
}

std::int32_t UserRecord::NetmailBalance() const { return GetInt32(bytes_, kUserNetmailBalanceOffset); }
void UserRecord::SetNetmailBalance(std::int32_t value) {
  PutInt32(bytes_, kUserNetmailBalanceOffset, value);
}

std::int32_t UserRecord::BillingCredits() const { return GetInt32(bytes_, kUserBillingCreditsOffset); }
void UserRecord::SetBillingCredits(std::int32_t value) {
  PutInt32(bytes_, kUserBillingCreditsOffset, value);
}

}  // namespace paxly
