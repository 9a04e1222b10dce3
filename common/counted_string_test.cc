/*
 * Exercises counted strings on small byte vectors: leftovers behind the length, oversized lengths,
 * truncation with zero fill, and fields that do not fit the record.
 */
#include "common/counted_string.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace paxly {
namespace {

TEST(CountedStringTest, ReadsOnlyTheSignificantCharacters) {
  // A CountedString[10] with length 3 and old characters behind it.
  std::vector<std::uint8_t> record{3, 'A', 'B', 'C', 'o', 'l', 'd', 'x', 'y', 'z', '!'};
  EXPECT_EQ("ABC", GetCountedString(record, 0, 10));
  std::vector<std::uint8_t> clean{3, 'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(CountedStringsEqual(record, 0, clean, 0, 10));
  clean[3] = 'c';
  EXPECT_FALSE(CountedStringsEqual(record, 0, clean, 0, 10));  // case matters
}

TEST(CountedStringTest, LengthAboveCapacityIsClamped) {
  // The field takes bytes 0 to 4. E and F lie behind it and would show up in the result if the
  // length of 200 were believed.
  std::vector<std::uint8_t> record{200, 'A', 'B', 'C', 'D', 'E', 'F'};
  EXPECT_EQ("ABCD", GetCountedString(record, 0, 4));
}

TEST(CountedStringTest, WriterKeepsFirstCharactersAndZeroFills) {
  // The field occupies bytes 1 to 5, so the 0xAA at either end reveals a write outside it.
  std::vector<std::uint8_t> record(7, 0xAA);
  PutCountedString(record, 1, 4, "Hi");
  EXPECT_EQ((std::vector<std::uint8_t>{0xAA, 2, 'H', 'i', 0, 0, 0xAA}), record);
  PutCountedString(record, 1, 4, "Longer");
  EXPECT_EQ((std::vector<std::uint8_t>{0xAA, 4, 'L', 'o', 'n', 'g', 0xAA}), record);
  EXPECT_EQ("Long", GetCountedString(record, 1, 4));
  EXPECT_EQ("Long", FitCountedString("Longer", 4));
}

TEST(CountedStringTest, FieldOutsideTheRecordThrows) {
  std::vector<std::uint8_t> record(4);
  // Capacity 3 needs four bytes with the length, and from offset 1 that ends at 5, one beyond the
  // record.
  EXPECT_THROW(GetCountedString(record, 1, 3), std::out_of_range);
}

}  // namespace
}  // namespace paxly
