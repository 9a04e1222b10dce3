#include "common/shared_listing.h"

#include <gtest/gtest.h>


namespace paxly {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr DirectoryStamp kStamp{7, 1234, 1'700'000'000'123'456'789, 1'700'000'000'123'456'789};
constexpr std::int64_t kSettled = kStamp.changed_ns + 30 * kMs;

std::string Encoded(const std::vector<std::string>& names,
                    std::int64_t read_at = kSettled, const DirectoryStamp& stamp = kStamp) {
  return EncodeSharedListing(DirectoryListing(names), stamp, read_at);
}

// Puts the check value right again after a header or names field was changed on purpose, so
// the case shows the field's own check and not the check value's.
std::string Rechecked(std::string bytes) {
  const std::uint64_t check = SharedListingCheck(bytes);
  for (int i = 0; i < 8; ++i) bytes[56 + i] = static_cast<char>((check >> (8 * i)) & 0xFF);
  return bytes;
}

std::string WithU32(std::string bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return Rechecked(std::move(bytes));
}

// The names as one buffer of NUL-ended names, in place of the encoded ones.
std::string WithNames(const std::string& names, std::uint32_t count) {
  std::string bytes = Encoded({}).substr(0, 64) + names;
  bytes = WithU32(bytes, 48, count);
  return WithU32(bytes, 52, static_cast<std::uint32_t>(names.size()));
}

TEST(SharedListingTest, DecodesWhatWasEncoded) {
  const std::vector<std::string> names = {"STORES.DAT", "main.hlp", std::string(255, 'x'),
                                          "caf\x82.txt"};
  const std::string bytes = Encoded(names);
  ASSERT_EQ(64 + 11 + 9 + 256 + 9u, bytes.size());
  EXPECT_EQ("PAXLST01", bytes.substr(0, 8));
  const auto listing = DecodeSharedListing(bytes, kStamp);
  ASSERT_TRUE(listing);
  ASSERT_EQ(names.size(), listing->size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], listing->Name(i));
  EXPECT_EQ("main.hlp", listing->Find("MAIN.HLP"));
  EXPECT_EQ(std::nullopt, listing->Find("ITEMS_A.DAT"));
  // An empty directory is a listing too.
  ASSERT_TRUE(DecodeSharedListing(Encoded({}), kStamp));
  EXPECT_EQ(0u, DecodeSharedListing(Encoded({}), kStamp)->size());
}

// A listing is trusted only for the directory as it was when the listing was taken, and only
// when taken once the directory had settled.
TEST(SharedListingTest, RefusesAListingOfAnotherStampOrTakenTooSoon) {
  const std::string bytes = Encoded({"A.DAT"});
  DirectoryStamp other = kStamp;
  other.device = 8;
  EXPECT_FALSE(DecodeSharedListing(bytes, other));
  other = kStamp;
  other.inode = 1235;
  EXPECT_FALSE(DecodeSharedListing(bytes, other));
  other = kStamp;
  other.modified_ns += 1;  // a change in the same second, nanoseconds apart
  EXPECT_FALSE(DecodeSharedListing(bytes, other));
  other = kStamp;
  other.changed_ns += 1;
  EXPECT_FALSE(DecodeSharedListing(bytes, other));

  EXPECT_FALSE(DecodeSharedListing(Encoded({"A.DAT"}, kStamp.changed_ns), kStamp));
  EXPECT_FALSE(DecodeSharedListing(Encoded({"A.DAT"}, kStamp.changed_ns + 19 * kMs), kStamp));
  EXPECT_FALSE(DecodeSharedListing(Encoded({"A.DAT"}, kStamp.changed_ns - kMs), kStamp));
  const DirectoryStamp whole{7, 1234, 1'700'000'000'000'000'000, 1'700'000'000'000'000'000};
  EXPECT_FALSE(DecodeSharedListing(Encoded({"A.DAT"}, whole.changed_ns + 1000 * kMs, whole), whole));
  EXPECT_TRUE(DecodeSharedListing(Encoded({"A.DAT"}, whole.changed_ns + 2000 * kMs, whole), whole));
}

TEST(SharedListingTest, RefusesEveryTruncationAndEveryFlippedByte) {
  const std::string bytes = Encoded({"STORES.DAT", "MAIN.HLP", "GUESTLOG.001"});
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeSharedListing(bytes.substr(0, size), kStamp)) << size;
  }
  EXPECT_FALSE(DecodeSharedListing(bytes + '\0', kStamp));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
    EXPECT_FALSE(DecodeSharedListing(damaged, kStamp)) << i;
  }
}

// A file with a right check value is still only the door user's word: the names it holds
// must be names a directory can hold, and the counts must agree.
TEST(SharedListingTest, RefusesNamesNoDirectoryHolds) {
  const struct {
    const char* what;
    std::string names;
    std::uint32_t count;
  } cases[] = {
      {"a slash", std::string("A/B.DAT\0", 8), 1},
      {"an empty name", std::string("A.DAT\0\0", 7), 2},
      {"dot", std::string(".\0", 2), 1},
      {"dot dot", std::string("..\0", 3), 1},
      {"no NUL after the last name", std::string("A.DAT\0B.DAT", 11), 2},
      {"a name too long", std::string(256, 'x') + '\0', 1},
      {"fewer names than counted", std::string("A.DAT\0", 6), 2},
      {"more names than counted", std::string("A.DAT\0B.DAT\0", 12), 1},
  };
  ASSERT_TRUE(DecodeSharedListing(WithNames(std::string("A.DAT\0B.DAT\0", 12), 2), kStamp));
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeSharedListing(WithNames(c.names, c.count), kStamp)) << c.what;
  }
  const std::string bytes = Encoded({"A.DAT"});
  EXPECT_FALSE(DecodeSharedListing(WithU32(bytes, 48, kMaxSharedListingNames + 1), kStamp));
  EXPECT_FALSE(DecodeSharedListing(WithU32(bytes, 52, 0xFFFFFFFFu), kStamp));
}

}  // namespace
}  // namespace paxly
