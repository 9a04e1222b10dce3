#pragma once
// The caller's Wildcat 4.xx user record: record 0 of USERREC.BIN in the node work directory.
// The BBS owns the layout; the door touches only the fields below and carries every other
// byte through unchanged.
//
//   offset  size  field
//      0    144   (the BBS's)
//    144     11   security profile name, CountedString[10]: length byte, up to 10 characters
//    155    463   (the BBS's)
//    618      2   expiry date, day number (day 0 = 1 January 1900), uint16 little-endian;
//                 65535 = no expiry
//    620     42   (the BBS's)
//    662      4   account balance, int32 little-endian
//    666      4   netmail balance, int32 little-endian
//    670     15   (the BBS's)
//    685      4   billing credits, int32 little-endian
//    689     44   (the BBS's)
//    733          end of the record

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace paxly {

inline constexpr std::size_t kUserRecordSize = 733;
inline constexpr std::size_t kUserProfileOffset = 144;
inline constexpr std::size_t kUserProfileCapacity = 10;
inline constexpr std::size_t kUserExpiryOffset = 618;
inline constexpr std::size_t kUserAccountBalanceOffset = 662;
inline constexpr std::size_t kUserNetmailBalanceOffset = 666;
inline constexpr std::size_t kUserBillingCreditsOffset = 685;

class UserRecord {
 public:
  using Bytes = std::array<std::uint8_t, kUserRecordSize>;

  UserRecord() { bytes_.fill(0); }
  explicit UserRecord(const Bytes& bytes) : bytes_(bytes) {}

  const Bytes& bytes() const { return bytes_; }

  std::string Profile() const;
  void SetProfile(std::string_view name);
  std::uint16_t ExpiryDay() const;
  void SetExpiryDay(std::uint16_t day);
  std::int32_t AccountBalance() const;
  void SetAccountBalance(std::int32_t value);
  std::int32_t NetmailBalance() const;
  void SetNetmailBalance(std::int32_t value);
  std::int32_t BillingCredits() const;
  void SetBillingCredits(std::int32_t value);

  bool operator==(const UserRecord&) const = default;

 private:
  Bytes bytes_;
};

}  // namespace paxly
