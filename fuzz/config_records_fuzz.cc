// The configuration records the door and the setup program read (SYSTEM.CFG, STORES.DAT,
// OLPREF.DAT, PREF.DAT, CODES.DAT, WCSEC.DAT) and the numbers kept in them as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/category_table.h"
#include "common/codes_setup.h"
#include "common/number_text.h"
#include "common/preferences.h"
#include "common/profiles.h"
#include "common/system_config.h"
#include "fuzz/record_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paxly;
  using fuzz::RecordOf;

  const auto system = RecordOf(data, size, kSystemConfigSize);
  fuzz::CheckRoundTrip<SystemConfig>(system);
  const SystemConfig config = SystemConfig::Decode(ConstByteSpan(system));
  TextNumber(config.MinimumSession);
  TextNumber(config.PageStart);

  fuzz::CheckRoundTrip<CategoryTable>(RecordOf(data, size, kStoresRecordSize));
  fuzz::CheckRoundTrip<DoorPreferences>(RecordOf(data, size, kDoorPreferencesSize));
  fuzz::CheckRoundTrip<SetupPreferences>(RecordOf(data, size, kSetupPreferencesSize));
  fuzz::CheckRoundTrip<CodesSetup>(RecordOf(data, size, kCodesRecordSize));
  fuzz::CheckRoundTrip<ProfileEntry>(RecordOf(data, size, kProfileEntrySize));

  // Numbers typed by the sysop or kept as text: a parsed number shows and parses back.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto value = ParseDecimal(text)) {
    const std::string shown = FormatFixed(*value, 4);
    PAXLY_FUZZ_CHECK(!shown.empty());
    FormatMoney(*value, 8);
  }
  if (const auto whole = ParseInt32(text)) {
    PAXLY_FUZZ_CHECK(ParseInt32(FormatWhole(*whole)) == whole);
  }
  ParseInt16(text);
  return 0;
}
