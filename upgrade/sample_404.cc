/*
 * Builds a small set of 4.04 data files from constant tables and writes them into a directory. The
 * item tables pass through ItemFile, which encodes one record per row and joins them, while
 * CardFile fills and encodes a single card setup. WriteSample404 looks for all three target names
 * before its first write, so a refusal leaves no partial sample behind.
 */
#include "upgrade/sample_404.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/card_setup.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/item_files.h"
#include "common/item_record.h"

namespace paxly {
namespace {

// The views point at string literals, so the tables own no text. An empty profile also decides tax
// and shipping in ItemFile.
struct SampleItem {
  std::string_view description;
  double cost;
  std::string_view detail;
  std::string_view profile;  // the default profile, empty when the item changes none
  std::int16_t days;
};

constexpr SampleItem kCategoryA[] = {
    {"One month subscription", 10.0, "Thirty days of full access.", "MONTHLY", 30},
    {"One year subscription", 99.5, "A whole year, two months free.", "YEARLY", 365},
};
constexpr SampleItem kCategoryB[] = {
    {"Paxly coffee mug", 7.25, "Holds twelve ounces of coffee.", "", 0},
    {"Paxly T-shirt", 15.0, "Cotton, sizes S to XL.", "", 0},
    {"Paxly mouse pad", 4.0, "With the door's logo.", "", 0},
};

// Records follow each other with no header or separator, so a row's position is its record number,
// counted from 0. Three rows of 1204 bytes give a file of 3612.
std::vector<std::uint8_t> ItemFile(std::span<const SampleItem> items) {
  std::vector<std::uint8_t> file;
  for (std::size_t p = 0; p < items.size(); ++p) {
    ItemRecord item = ItemRecord::New(static_cast<int>(p));
    item.Description = std::string(items[p].description);
    item.ItemCost = items[p].cost;
    item.DetailLines[0] = std::string(items[p].detail);
    if (!items[p].profile.empty()) {
      item.DefaultProfile = std::string(items[p].profile);
      // "MONTHLY" has seven characters and gains three spaces; a name longer than ten would be
      // cut.
      item.DefaultProfile.resize(10, ' ');  // the editor pads profiles to ten characters
      item.ChangeProfile = true;
    }
    item.ExpireDays = items[p].days;
    // Having no profile marks an item as goods: the mug is taxed and carries the 3.5 shipping
    // charge, while a subscription gets neither.
    item.Taxable = items[p].profile.empty();
    item.MaxQuantity = 5;
    if (item.Taxable) {
      item.ExtraChargeAmount = 3.5;
      item.ExtraChargeLabel = "Shipping";
    }
    const auto record = item.Encode404();
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

// Visa and checks share one processor and Mastercard takes another, so one file exercises both the
// Dragon codes and the custom processor's address lines and drop file name.
std::array<std::uint8_t, kCardRecordSize404> CardFile() {
  CardSetup card;
  card.VisaProcessor = PaymentProcessor::kDragon;
  card.MastercardProcessor = PaymentProcessor::kCustom;
  card.CheckProcessor = PaymentProcessor::kDragon;
  card.CustomCardProcessor = {"Sample Card Services", "1 Main Street", "Springfield, IL 62701",
                              "217-555-0100"};
  card.CustomDropFileName = "CUSTOM.DRP";
  card.DragonBbsCode = "1234";
  card.DragonChecksCode = "5678";
  card.AtsCode = "0000";
  return card.Encode404();
}

}  // namespace

std::optional<std::string> WriteSample404(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // A directory that already exists is no error here; a path that cannot be made into one is.
  if (error) throw FileIoError(directory.string(), "create directory: " + error.message());
  const std::string names[] = {ItemFileName('A'), ItemFileName('B'), std::string(kCardFileName)};
  for (const std::string& name : names) {
    const std::filesystem::path existing = FindInDirectory(directory, name);
    if (std::filesystem::exists(existing, error)) {
      // The name comes from the path that was found rather than from the list, so the message
      // shows the file as the lookup returned it.
      return existing.filename().string() + " is already there";
    }
  }
  RewriteFile(directory / ItemFileName('A'), ConstByteSpan(ItemFile(kCategoryA)));
  RewriteFile(directory / ItemFileName('B'), ConstByteSpan(ItemFile(kCategoryB)));
  RewriteFile(directory / kCardFileName, ConstByteSpan(CardFile()));
  return std::nullopt;
}

}  // namespace paxly
