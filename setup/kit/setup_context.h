#pragma once
// The setup program's state: the loaded records, the current category and item, the
// clipboard and the command-line overrides. One instance, made by main and handed by
// reference to every editor, so that a test builds a fresh one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/card_setup.h"
#include "common/category_table.h"
#include "common/codes_setup.h"
#include "common/item_record.h"
#include "common/preferences.h"
#include "common/system_config.h"
#include "platform/environment.h"

namespace paxly::setup {

struct SetupContext {
  std::filesystem::path directory;  // the door's directory, where every file lives
  Environment environment;          // for the DOS path drive mappings

  SystemConfig config;
  BbsFlags flags;
  CategoryTable categories;
  CardSetup card;
  CodesSetup codes;
  SetupPreferences setup_preferences;
  DoorPreferences door_preferences;

  char current_category = 'A';
  ItemRecord current_item;
  std::int32_t item_count = 0;     // items of the current category
  std::int32_t item_position = 0;  // the current item's position in it
  std::optional<ItemRecord> clipboard;  // the copied item, when there is one

  // The command line's overrides for this run.
  std::optional<std::string> wildcat_home_override;
  std::optional<char> bbs_type_override;
};

// SYSTEM.CFG read again for an editor, with the Wildcat home override re-applied.
void ReloadSystemConfig(SetupContext& context);
// The flags from the stored type after the override.
void DeriveFlags(SetupContext& context);
// The Wildcat home as this run uses it, and whether the WCSEC.DAT refresh is on offer.
bool RefreshOffered(const SetupContext& context);

}  // namespace paxly::setup
