#include "common/directory_listing.h"

#include <algorithm>
#include <cstring>

#include "common/dos_path.h"
#include "common/shared_listing.h"

namespace paxly {
namespace {

// Eight bytes with their ASCII capitals lowered at once: a byte gets bit 0x20 set when its top
// bit is clear and its value lies from 'A' to 'Z' (both sums stay within the byte).
std::uint64_t LowerAsciiWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  const std::uint64_t low7 = word & ~kTops;
  const std::uint64_t above_z = low7 + (0x7F - 'Z') * kOnes;
  const std::uint64_t from_a = low7 + (0x80 - 'A') * kOnes;
  const std::uint64_t capitals = (from_a ^ above_z) & ~word & kTops;
  return word | (capitals >> 2);
}

// A hash of the name's 8-byte words (the last padded with zeros) with ASCII letters lowered:
// names equal but for case hash alike. A word at a time, as a saved listing of 30,000 names
// is indexed by every visit that loads it; each step folds the high bits down, so that the
// slot (the low bits) depends on every byte.
std::size_t FoldedHash(std::string_view name) {
  std::uint64_t hash = name.size();
  for (std::size_t i = 0; i < name.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, std::min<std::size_t>(8, name.size() - i));
    hash = (hash ^ LowerAsciiWord(word)) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 32;
  }
  hash *= 0xFF51AFD7ED558CCDull;
  return static_cast<std::size_t>(hash ^ (hash >> 33));
}

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// NAME_MAX: no directory entry is longer, so one byte holds a name's length.
constexpr std::size_t kMaxEntryName = 255;

}  // namespace

bool ListingReusable(const DirectoryStamp& stamp, std::int64_t read_at_ns) {
  const bool whole_seconds = stamp.modified_ns % kNsPerSecond == 0;
  const std::int64_t settle = (whole_seconds ? kWholeSecondListingSettle : kListingSettle).count();
  const std::int64_t latest = std::max(stamp.modified_ns, stamp.changed_ns);
  return read_at_ns - latest >= settle;
}

DirectoryListing::DirectoryListing(const std::vector<std::string>& names) {
  for (const std::string& name : names) Add(name);
  Index();
}

void DirectoryListing::Add(std::string_view name) {
  if (name.size() > kMaxEntryName) return;
  starts_.push_back(static_cast<std::uint32_t>(names_.size()));
  names_ += static_cast<char>(name.size());
  names_ += name;
}

void DirectoryListing::Reserve(std::size_t names, std::size_t bytes) {
  starts_.reserve(names);
  names_.reserve(names + bytes);
}

void DirectoryListing::Index() {
  names_.shrink_to_fit();
  starts_.shrink_to_fit();
  // At most half full, so a probe meets a free slot within a few steps.
  std::size_t size = 8;
  while (size < starts_.size() * 2) size *= 2;
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::uint32_t i = 0; i < starts_.size(); ++i) {
    std::size_t slot = FoldedHash(NameAt(starts_[i])) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = i + 1;
  }
}

std::string_view DirectoryListing::NameAt(std::uint32_t offset) const {
  return std::string_view(names_.data() + offset + 1,
                          static_cast<unsigned char>(names_[offset]));
}

std::optional<std::string> DirectoryListing::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  std::optional<std::string_view> best;
  for (std::size_t slot = FoldedHash(name) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::string_view candidate = NameAt(starts_[slots_[slot] - 1]);
    if (!NamesEqualIgnoringCase(candidate, name)) continue;
    if (candidate == name) return std::string(name);
    if (!best || candidate < *best) best = candidate;
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

std::optional<std::string> DirectoryListings::Match(const std::filesystem::path& directory,
                                                    std::string_view name) {
  const std::string key = directory.string();
  std::lock_guard<std::mutex> hold(mutex_);
  const std::int64_t now = RealTimeNs();
  const std::optional<DirectoryStamp> stamp = StatDirectory(directory);
  if (!stamp) return std::nullopt;
  auto it = std::find_if(kept_.begin(), kept_.end(),
                         [&](const Kept& k) { return k.directory == key; });
  if (it != kept_.end() && it->reusable && it->stamp == *stamp) {
    kept_.splice(kept_.begin(), kept_, it);
    return it->listing.Find(name);
  }
  const bool shared = Shared(*stamp);
  std::optional<DirectoryListing> loaded;
  if (shared) {
    if (const auto bytes = ReadSharedListingFile(directory)) {
      loaded = DecodeSharedListing(*bytes, *stamp);
    }
  }
  // A loaded listing was taken settled and at this very stamp: DecodeSharedListing checks both.
  const bool reusable = loaded.has_value() || ListingReusable(*stamp, now);
  DirectoryListing listing;
  if (loaded) {
    listing = std::move(*loaded);
  } else {
    if (!ReadDirectoryNames(directory, listing)) return std::nullopt;
    listing.Index();
    if (shared && reusable && listing.size() >= kMinSharedListingEntries &&
        listing.size() <= kMaxSharedListingNames && SharedListingFolderReady(directory)) {
      WriteSharedListingFile(directory, EncodeSharedListing(listing, *stamp, now));
    }
  }
  if (it == kept_.end()) {
    if (kept_.size() >= kMaxKeptListings) kept_.pop_back();
    kept_.push_front(Kept{key, {}, false, {}});
  } else {
    kept_.splice(kept_.begin(), kept_, it);
  }
  Kept& kept = kept_.front();
  kept.stamp = *stamp;
  kept.reusable = reusable;
  kept.listing = std::move(listing);
  return kept.listing.Find(name);
}

void DirectoryListings::ShareBetweenRuns(const std::filesystem::path& directory) {
  const std::optional<DirectoryStamp> stamp = StatDirectory(directory);
  if (!stamp) return;
  std::lock_guard<std::mutex> hold(mutex_);
  if (!Shared(*stamp)) shared_.push_back(DirectoryStamp{stamp->device, stamp->inode, 0, 0});
}

bool DirectoryListings::Shared(const DirectoryStamp& stamp) const {
  return std::any_of(shared_.begin(), shared_.end(), [&](const DirectoryStamp& s) {
    return s.device == stamp.device && s.inode == stamp.inode;
  });
}

DirectoryListings& ProgramDirectoryListings() {
  static DirectoryListings listings;
  return listings;
}

}  // namespace paxly
