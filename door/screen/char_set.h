#pragma once
// A set of key characters: what an input field accepts or a single-key choice allows.

#include <bitset>
#include <string_view>

namespace paxly {

class CharSet {
 public:
  CharSet() = default;
  static CharSet Of(std::string_view chars);
  static CharSet Range(unsigned char first, unsigned char last);
  // Every character 32-126: anything printable.
  static CharSet Printable() { return Range(32, 126); }
  static CharSet Digits() { return Range('0', '9'); }

  CharSet operator|(const CharSet& other) const;
  bool Contains(unsigned char c) const { return bits_[c]; }
  bool operator==(const CharSet&) const = default;

 private:
  std::bitset<256> bits_;
};

}  // namespace paxly
