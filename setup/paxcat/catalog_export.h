#pragma once
// Export: the items of chosen categories, or the category table, as CSV (UTF-8, a header
// row, CR LF line ends). Each item file is read whole under the shared lock the door's
// readers take, in runs of records, so the sheet shows one state of each file and memory
// does not grow with the number of items. Nothing is written to the store's directory.

#include <filesystem>
#include <functional>
#include <string_view>

#include "common/shared_file.h"

namespace paxly::setup {

// Receives the CSV text piece by piece.
using TextSink = std::function<void(std::string_view)>;

// `letters`: categories "A".."J" in the order wanted (each once); a missing item file is an
// empty category. Throws FileIoError.
void ExportItems(const std::filesystem::path& directory, std::string_view letters,
                 const TextSink& out, FileProblemReporter& reporter, WaitClock& clock,
                 LockRetryPolicy policy = {});

// STORES.DAT's ten categories. A missing STORES.DAT is the fatal error through `reporter`.
void ExportCategories(const std::filesystem::path& directory, const TextSink& out,
                      FileProblemReporter& reporter);

}  // namespace paxly::setup
