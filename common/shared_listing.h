#pragma once
// A directory's listing saved for the next door process, so that a visit to a big store does
// not begin with a read of the whole directory.
//
// Each door is a process of its own and starts with no listing. For a store of 30,000 files
// the kernel's read of the directory alone costs more than the rest of a visit's lookups, so
// a process that has read a big directory saves the listing, and the next one loads it
// instead of reading the directory while the directory's stamp (device, inode, modification
// and change time) is still the one the listing was taken at. The trust rule is the one for
// a listing kept within a process (ListingReusable): a listing taken within one tick of the
// directory's last change is never saved, and never trusted if it was.
//
// The file lives in a folder of its own inside the directory it describes,
// kSharedListingFolder/kSharedListingFile, so that saving it never changes the directory's
// own stamp (only making the folder does, once). The folder is owner-only (0700), the file
// too (0600), written to a temporary name and renamed into place. It is a cache and nothing
// more: a missing, truncated, damaged or foreign file is treated as no listing, and the
// directory is read.
//
// The file, every integer little-endian:
//
//   offset  size  field
//        0     8  magic "PAXLST01"
//        8     8  device of the directory
//       16     8  inode of the directory
//       24     8  modification time of the directory, ns since the epoch (signed)
//       32     8  change time of the directory, ns (signed)
//       40     8  time the listing was taken, ns (signed): the clock before the stat
//       48     4  number of names
//       52     4  bytes of names
//       56     8  check value over the whole file (SharedListingCheck)
//       64     -  the names, each followed by one NUL byte, in the directory's order
//
// A name is 1 to 255 bytes without '/' or NUL and is neither "." nor "..".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/directory_listing.h"

namespace paxly {

inline constexpr char kSharedListingFolder[] = "DIRCACHE";
inline constexpr char kSharedListingFile[] = "LISTING";
inline constexpr std::size_t kSharedListingHeaderSize = 64;
// Directories with fewer entries are read faster than a listing file is loaded and checked;
// they keep the listing within the process only.
inline constexpr std::size_t kMinSharedListingEntries = 1000;
// 65,536 names of the longest length with their NULs (16 MiB): a bigger file is not read
// (nor written), so a planted or damaged length cannot make the door allocate without bound.
inline constexpr std::size_t kMaxSharedListingNames = 65536;
inline constexpr std::size_t kMaxSharedListingNameBytes = kMaxSharedListingNames * 256;

// The check value of a whole file, its own eight bytes read as zeros: a 64-bit FNV-1a over
// the file's little-endian 8-byte words (a shorter last word padded with zeros), a word at a
// time so that checking 30,000 names stays cheap. It catches a file torn by a crash or
// damaged on disk, not one made to pass.
std::uint64_t SharedListingCheck(std::string_view file);

// The file's bytes for `listing`, read from a directory with `stamp` after `read_at_ns`.
std::string EncodeSharedListing(const DirectoryListing& listing, const DirectoryStamp& stamp,
                                std::int64_t read_at_ns);

// The listing in `bytes`, indexed, when they are a whole, well-formed file taken at `stamp`
// (the directory's stamp now) and settled by the rule of ListingReusable; else nothing.
std::optional<DirectoryListing> DecodeSharedListing(std::string_view bytes,
                                                    const DirectoryStamp& stamp);

// The POSIX side (shared_listing_posix.cc). `directory` is the directory the listing
// describes.
//
// The file's bytes, when it is a regular file of the door's user, not a link, of at most a
// header and kMaxSharedListingNameBytes; else nothing.
std::optional<std::string> ReadSharedListingFile(const std::filesystem::path& directory);
// Whether the folder for the file is in place; when it is missing it is made (owner-only),
// which changes the directory, so a listing read before cannot be saved with its stamp.
bool SharedListingFolderReady(const std::filesystem::path& directory);
// Writes the file through a temporary name in the folder; false when that fails (the
// temporary is removed).
bool WriteSharedListingFile(const std::filesystem::path& directory, std::string_view bytes);

}  // namespace paxly
