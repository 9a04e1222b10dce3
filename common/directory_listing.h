#pragma once
// Case-insensitive name lookup in a directory without reading the directory each time.
//
// A store directory gains files per node and per day, and the door asks for dozens of names
// per visit that are not there exactly (display files it may show, lists it may read, files
// it is about to create). Reading the whole directory for each of them made a visit's cost
// grow with the store. Instead each directory is read once into a DirectoryListing and the
// listing is reused while one stat() of the directory shows it unchanged: the same device,
// inode, modification time and change time (a file added, removed or renamed in the
// directory changes both times; a sysop's touch of the directory changes the change time).
//
// Timestamps have a granularity: a change made in the same tick as the last one leaves the
// modification time as it was. A listing read while the directory's modification time was
// still that recent could miss such a change for good, so it serves the lookup that read it
// and is read again at the next lookup; only a listing read once the directory has been
// quiet for kListingSettle (kWholeSecondListingSettle on a filesystem that keeps whole
// seconds) is reused.
//
// A process still reads each directory once. For the store, which every visit reads and
// which may hold tens of thousands of files, the listing is also handed from one process to
// the next through a file (shared_listing.h, ShareBetweenRuns), under the same rule.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paxly {

// Two ticks of a 100 Hz kernel clock, the coarsest that stamps files with nanoseconds.
inline constexpr std::chrono::nanoseconds kListingSettle = std::chrono::milliseconds(20);
// FAT keeps modification times in steps of two seconds, others in whole seconds.
inline constexpr std::chrono::nanoseconds kWholeSecondListingSettle = std::chrono::seconds(2);
// Directories whose listings are kept at once; the least recently used goes first. A visit
// looks in the door's directory, the drop path and the Wildcat home and the directories
// along them.
inline constexpr std::size_t kMaxKeptListings = 16;

// What a stat() of a directory says about its entries.
struct DirectoryStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;  // since the epoch
  std::int64_t changed_ns = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

// Whether a listing read at `read_at_ns` (the clock just before the stat that gave `stamp`)
// still holds whenever a later stat gives the same stamp.
bool ListingReusable(const DirectoryStamp& stamp, std::int64_t read_at_ns);

// The entry names of one directory, in one block of memory, with a hash table over their
// ASCII-case-folded spellings: built in one pass (no sort), looked up in constant time.
class DirectoryListing {
 public:
  DirectoryListing() = default;
  explicit DirectoryListing(const std::vector<std::string>& names);

  // Built a name at a time, straight from the directory: no copy of every name on its own.
  // A name is at most 255 bytes, as a directory entry's is.
  void Add(std::string_view name);
  // Room for `names` names of `bytes` bytes in all, when the count is known beforehand.
  void Reserve(std::size_t names, std::size_t bytes);
  // After the last Add, before the first Find.
  void Index();

  // The entry named `name`: exactly, else, of those equal to it ignoring ASCII case, the
  // first in byte order (the same one whatever order the directory lists them in).
  std::optional<std::string> Find(std::string_view name) const;

  // The names in the order added, for saving the listing.
  std::size_t size() const { return starts_.size(); }
  std::string_view Name(std::size_t index) const { return NameAt(starts_[index]); }

 private:
  std::string_view NameAt(std::uint32_t offset) const;

  std::string names_;                 // each name after a byte with its length
  std::vector<std::uint32_t> starts_;  // offsets into names_, in the order added
  std::vector<std::uint32_t> slots_;   // open addressing: 1 + an index into starts_, 0 free
};

// The real directories: a stat() per lookup, a read of the directory when it has changed.
class DirectoryListings {
 public:
  // The entry of `directory` matching `name` (see DirectoryListing::Find); nothing when
  // there is none or `directory` cannot be read.
  std::optional<std::string> Match(const std::filesystem::path& directory, std::string_view name);

  // Listings of `directory` (the same directory under any path) are loaded from and saved
  // for other processes as shared_listing.h describes: for the door's store, which is big
  // and read by every visit. Other directories are read by each process. Nothing happens
  // when `directory` cannot be looked at.
  void ShareBetweenRuns(const std::filesystem::path& directory);

 private:
  struct Kept {
    std::string directory;
    DirectoryStamp stamp;
    bool reusable = false;
    DirectoryListing listing;
  };

  bool Shared(const DirectoryStamp& stamp) const;

  std::mutex mutex_;
  std::list<Kept> kept_;  // most recently used first
  std::vector<DirectoryStamp> shared_;  // device and inode only
};

// The program's one set of listings, shared by every lookup of dos_path.h. A cache only: a
// lookup through it finds what a read of the directory at that moment would.
DirectoryListings& ProgramDirectoryListings();

// The POSIX side (directory_listing_posix.cc).
std::optional<DirectoryStamp> StatDirectory(const std::filesystem::path& directory);
// The names of `directory` but "." and "..", added to `listing` (not sorted); false when it
// cannot be read.
bool ReadDirectoryNames(const std::filesystem::path& directory, DirectoryListing& listing);
std::int64_t RealTimeNs();

}  // namespace paxly
