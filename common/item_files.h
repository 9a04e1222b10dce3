#pragma once
// The item files ITEMS_A.DAT .. ITEMS_J.DAT: one per category, a record file of ItemRecords
// (item_record.h) in display order, the item at position p numbered p + 1.
//
// Every operation opens the file, acts and closes it again. Readers take the shared node
// lock, writers the exclusive one; a file another node holds is waited for through the lock
// retry (the door shows "LOCK RETRY " and the attempt), and a file that cannot be had after
// the policy's attempts ends the program with the framed error naming "ITEMS_x.DAT". A
// missing item file is an empty category: it is created empty on the spot.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/item_record.h"
#include "common/shared_file.h"

namespace paxly {

// The 16-bit ItemNumber is the only bound on a category's size.
inline constexpr std::int32_t kMaxItemsPerCategory = 32767;

// "ITEMS_" + letter + ".DAT", the letter upper-cased; throws std::out_of_range outside A..J.
std::string ItemFileName(char letter);

class ItemFiles {
 public:
  ItemFiles(std::filesystem::path directory, FileProblemReporter& reporter, WaitClock& clock,
            LockRetryPolicy policy = {});

  // The item file of `letter` in the directory (existing name matched case-insensitively).
  std::filesystem::path PathOf(char letter) const;

  // Whole records in the file (a partial tail is not an item); creates a missing file empty.
  std::int32_t CountItems(char letter);

  // The item at `position`; reading at or past the end throws FileIoError.
  ItemRecord ReadItem(char letter, std::int32_t position);
  // The same for a reader whose count may be out of date (the sysop edits the catalogue
  // while callers browse it): nothing when there is no item at `position` any more.
  std::optional<ItemRecord> TryReadItem(char letter, std::int32_t position);

  // Writes the item at `position`, 0..count; writing at count appends. Further positions, or
  // more than kMaxItemsPerCategory items, throw FileIoError and change nothing.
  void WriteItem(char letter, std::int32_t position, const ItemRecord& item);

  // Removes the item at `position` and renumbers those behind it 1..N-1. The last item
  // leaves an empty file. Otherwise the packed items go to a temporary file that is flushed
  // and renamed over the item file in one step, so a crash leaves the old file or the new
  // one. A temporary file that cannot be made is fatal, named "items_" + letter + ".$$$".
  // Returns the position to show next: position - 1, or 0 for the first item. The editor shows
  // its own notices around the call (one item: " Deleting Item number one! ", more:
  // " Packing the File, Please Wait! ") and reads the item to show.
  std::int32_t DeleteItem(char letter, std::int32_t position);

 private:
  SharedFile OpenItemFile(char letter, Access access);

  std::filesystem::path directory_;
  FileProblemReporter& reporter_;
  WaitClock& clock_;
  LockRetryPolicy policy_;
};

}  // namespace paxly
