/*
 * Turns a directory listing into one flat byte string and back. Encoding writes a fixed header
 * with zeros in the check slot, appends the names, then hashes the whole and patches the result
 * into the slot. Decoding tests length and magic, then stamp and age, then the counts, and only
 * then hashes the bytes and walks the names; the first failure yields no listing. The offsets it
 * reads must match the order of the Put calls in the encoder.
 */
#include "common/shared_listing.h"

#include <bit>
#include <cstring>

namespace paxly {
namespace {

constexpr char kMagic[] = "PAXLST01";
// The array's closing NUL is not part of the file: 9 - 1 = 8 bytes.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::size_t kMaxEntryName = 255;
// 8 bytes of magic, five 8-byte fields and two 4-byte ones: 8 + 40 + 8 = 56. It must stay a
// multiple of 8, since SharedListingCheck blanks the slot by comparing it with the start of a
// word.
constexpr std::size_t kCheckOffset = 56;

// Does no bounds check: the caller makes sure that offset + 8 lies within bytes.
std::uint64_t GetU64(std::string_view bytes, std::size_t offset) {
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes.data() + offset, sizeof value);  // one load, not eight
  } else {
    for (int i = 7; i >= 0; --i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
  }
  return value;
}

std::uint32_t GetU32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool ValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxEntryName && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos;
}

}  // namespace

std::uint64_t SharedListingCheck(std::string_view file) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&](std::uint64_t word) {
    hash ^= word;
    hash *= 1099511628211ull;
  };
  std::size_t i = 0;
  // The slot counts as zero whatever it holds, so the hash is the same before the encoder patches
  // it and when the decoder checks it.
  for (; i + 8 <= file.size(); i += 8) mix(i == kCheckOffset ? 0 : GetU64(file, i));
  // A 70-byte file gives eight full words and a tail of six bytes, copied out so that GetU64
  // doesn't read past the end.
  if (i < file.size()) {
    char tail[8] = {};
    std::memcpy(tail, file.data() + i, file.size() - i);
    mix(GetU64(std::string_view(tail, 8), 0));
  }
  return hash;
}

std::string EncodeSharedListing(const DirectoryListing& listing, const DirectoryStamp& stamp,
                                std::int64_t read_at_ns) {
  std::string names;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    names += listing.Name(i);
    names += '\0';
  }
  std::string out;
  out.reserve(kSharedListingHeaderSize + names.size());
  out.append(kMagic, kMagicSize);
  PutU64(out, stamp.device);
  PutU64(out, stamp.inode);
  PutU64(out, static_cast<std::uint64_t>(stamp.modified_ns));
  PutU64(out, static_cast<std::uint64_t>(stamp.changed_ns));
  PutU64(out, static_cast<std::uint64_t>(read_at_ns));
  PutU32(out, static_cast<std::uint32_t>(listing.size()));
  PutU32(out, static_cast<std::uint32_t>(names.size()));
  PutU64(out, 0);
  out += names;
  const std::uint64_t check = SharedListingCheck(out);
  for (int i = 0; i < 8; ++i) out[kCheckOffset + i] = static_cast<char>((check >> (8 * i)) & 0xFF);
  return out;
}

std::optional<DirectoryListing> DecodeSharedListing(std::string_view bytes,
                                                    const DirectoryStamp& stamp) {
  if (bytes.size() < kSharedListingHeaderSize ||
      bytes.substr(0, kMagicSize) != std::string_view(kMagic, kMagicSize)) {
    return std::nullopt;
  }
  const DirectoryStamp taken{GetU64(bytes, 8), GetU64(bytes, 16),
                             static_cast<std::int64_t>(GetU64(bytes, 24)),
                             static_cast<std::int64_t>(GetU64(bytes, 32))};
  const auto read_at = static_cast<std::int64_t>(GetU64(bytes, 40));
  // Comes before the hash, so a stale file is turned down without reading all its bytes.
  if (!(taken == stamp) || !ListingReusable(taken, read_at)) return std::nullopt;
  const std::uint32_t count = GetU32(bytes, 48);
  const std::uint32_t size = GetU32(bytes, 52);
  // The subtraction can't wrap, as the length was tested above. An 80-byte file must state exactly
  // 16 bytes of names.
  if (count > kMaxSharedListingNames || size > kMaxSharedListingNameBytes ||
      bytes.size() - kSharedListingHeaderSize != size) {
    return std::nullopt;
  }
  if (GetU64(bytes, kCheckOffset) != SharedListingCheck(bytes)) return std::nullopt;
  const std::string_view names = bytes.substr(kSharedListingHeaderSize);
  // With a NUL at the very end, the find in the loop below always succeeds and end is never npos.
  if (!names.empty() && names.back() != '\0') return std::nullopt;
  DirectoryListing listing;
  listing.Reserve(count, size - count);
  std::size_t found = 0;
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = names.find('\0', start);
    const std::string_view name = names.substr(start, end - start);
    // Two NULs in a row give an empty name, which ValidName refuses. With a count of 2, a third
    // name stops the walk here; too few names are caught after the loop.
    if (!ValidName(name) || ++found > count) return std::nullopt;
    listing.Add(name);
    start = end + 1;
  }
  if (found != count) return std::nullopt;
  listing.Index();
  return listing;
}

}  // namespace paxly
