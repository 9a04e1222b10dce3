#include "common/directory_listing.h"

#include <algorithm>

#include "common/dos_path.h"

namespace paxly {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// FNV-1a over the name with ASCII letters lowered: names equal but for case hash alike.
std::size_t FoldedHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 16777619u;
  }
  return hash;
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
  DirectoryListing listing;
  if (!ReadDirectoryNames(directory, listing)) return std::nullopt;
  listing.Index();
  if (it == kept_.end()) {
    if (kept_.size() >= kMaxKeptListings) kept_.pop_back();
    kept_.push_front(Kept{key, {}, false, {}});
  } else {
    kept_.splice(kept_.begin(), kept_, it);
  }
  Kept& kept = kept_.front();
  kept.stamp = *stamp;
  kept.reusable = ListingReusable(*stamp, now);
  kept.listing = std::move(listing);
  return kept.listing.Find(name);
}

DirectoryListings& ProgramDirectoryListings() {
  static DirectoryListings listings;
  return listings;
}

}  // namespace paxly
