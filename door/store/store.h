#pragma once
// Everything a storefront screen works on, gathered by RunDoor for the visit: the door's
// I/O and services, the loaded configuration, the caller's account, the basket and the item
// buffer. The storefront's operations are free functions on a Store.

#include <functional>
#include <string>

#include "common/card_setup.h"
#include "common/category_table.h"
#include "common/codes_setup.h"
#include "common/dos_path.h"
#include "common/item_files.h"
#include "common/item_record.h"
#include "common/preferences.h"
#include "common/system_config.h"
#include "door/link/caller_io.h"
#include "door/screen/calendar.h"
#include "door/screen/door_services.h"
#include "door/screen/node_account.h"
#include "door/screen/screen.h"
#include "door/screen/wildcat_node.h"
#include "door/store/basket.h"
#include "door/store/store_state.h"

namespace paxly {

struct StoreRecords {
  CardSetup card;
  DoorPreferences preferences;
  CategoryTable categories;
  SystemConfig system;
  CodesSetup codes;
};

struct Store;

// The steps that belong to checkout and code redemption. Until they are plugged in,
// checkout is the review of the basket in its ordering mode and a code key only shows its
// help file.
struct StoreHooks {
  std::function<void(Store&)> checkout;
  std::function<void(Store&, char key)> redeem_code;
  std::function<void()> reset_payment;  // ResetPaymentInfo
  bool* ship_to_present = nullptr;      // PaymentInfo's mark, cleared with the basket
};

struct Store {
  DoorIo& io;
  Screen& screen;
  DoorServices& services;
  const Calendar& calendar;
  StoreState& state;
  StoreRecords& records;
  OrderBasket& basket;
  NodeAccount& account;  // the caller's profile, expiry and birth date (node files)
  ItemFiles& items;
  StoreHooks hooks;
  ItemRecord item;       // the item buffer: always the item last read

  void Log(std::string_view text) { services.LogActivity(text, true); }
  // Appends `block` to a file that every node appends to (a log, a receipt, a processor's
  // file), in one write under the file's lock, waiting for another node as OpenShared does.
  void AppendShared(std::string_view path, std::string_view block);
  // The same for the record of something a caller has paid for, which must not stop
  // half-way: a file that stays busy or cannot be written is told to the sysop (naming
  // `what`, the order or code it would have held) and the result is false; the visit goes
  // on, so the records after it are still written.
  bool RecordShared(std::string_view path, std::string_view block, std::string_view what);
  // Reads the item at `position` of the current category into the buffer, its shown texts
  // made safe to draw (ShowableItem). The sysop may delete items while a caller browses:
  // when the item is gone, the category is counted again (state.ItemCount), the caller is
  // told it is no longer offered, and the result is false.
  bool ReadItem(std::int32_t position);
  const std::string& CallerProfile() const { return account.profile; }
  // The DOS path mapping with the door's environment (PAXLY_DRIVE_x).
  EnvironmentLookup Lookup() const {
    return [this](const std::string& name) { return io.LookupEnv(name); };
  }
  // The caller's node: its work directory under the Wildcat home, found from the door's
  // directory, and the node files this kind of board keeps there.
  NodeLocation CallerNode() const;
};

// One visit's storefront state and the Store over it, built on the visit's I/O, screen,
// services and calendar: the one owner of the state, the loaded records, the basket, the
// caller's account and the item files.
struct StoreParts {
  StoreParts(DoorIo& io, Screen& screen, DoorServices& services, const Calendar& calendar,
             StoreHooks hooks = {});
  StoreParts(const StoreParts&) = delete;
  StoreParts& operator=(const StoreParts&) = delete;

  DoorWaitClock wait_clock;
  ItemFiles items;
  StoreState state;
  StoreRecords records;
  OrderBasket basket;
  NodeAccount account;
  Store store;
};

// `item` with the control characters of the texts that the screens and the written order
// table show blanked (BlankedControls). They come only from a damaged file, where a length
// byte claims the zero fill behind the text.
ItemRecord ShowableItem(ItemRecord item);

// The configuration texts that the screens show (category names, the state and currency
// sign, the sysop's and the board's names, the extra questions) with their control
// characters blanked, as for items: a damaged or hostile file must not drive the terminal.
void MakeShowable(StoreRecords& records);

// The basket's companions cleared with it.
void ClearStoreBasket(Store& store);

// Checkout through the hook, or the review in ordering mode when none is plugged in.
void Checkout(Store& store);

}  // namespace paxly
