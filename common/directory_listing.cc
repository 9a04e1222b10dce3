#include "common/directory_listing.h"

#include <algorithm>


namespace paxly {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-folded order, then the exact bytes, so names equal but for case sit together with the
// exact spelling findable among them.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

bool ListingReusable(const DirectoryStamp& stamp, std::int64_t read_at_ns) {
  const bool whole_seconds = stamp.modified_ns % kNsPerSecond == 0;
  const std::int64_t settle = (whole_seconds ? kWholeSecondListingSettle : kListingSettle).count();
  const std::int64_t latest = std::max(stamp.modified_ns, stamp.changed_ns);
  return read_at_ns - latest >= settle;
}

DirectoryListing::DirectoryListing(const std::vector<std::string>& names) {
  for (const std::string& name : names) Add(name);
  Sort();
}

void DirectoryListing::Add(std::string_view name) {
  sorted_.push_back(static_cast<std::uint32_t>(names_.size()));
  names_ += name;
  names_ += '\0';
}

void DirectoryListing::Sort() {
  names_.shrink_to_fit();
  sorted_.shrink_to_fit();
  std::sort(sorted_.begin(), sorted_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const std::string_view x = NameAt(a), y = NameAt(b);
    const int folded = CompareFolded(x, y);
    return folded != 0 ? folded < 0 : x < y;
  });
}

std::string_view DirectoryListing::NameAt(std::uint32_t offset) const {
  return std::string_view(names_.data() + offset);
}

std::optional<std::string> DirectoryListing::Find(std::string_view name) const {
  auto first = std::partition_point(sorted_.begin(), sorted_.end(), [&](std::uint32_t offset) {
    return CompareFolded(NameAt(offset), name) < 0;
  });
  auto last = std::partition_point(first, sorted_.end(), [&](std::uint32_t offset) {
    return CompareFolded(NameAt(offset), name) == 0;
  });
  if (first == last) return std::nullopt;
  for (auto it = first; it != last; ++it) {
    if (NameAt(*it) == name) return std::string(name);
  }
  return std::string(NameAt(*first));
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
  listing.Sort();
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
