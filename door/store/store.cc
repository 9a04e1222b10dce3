/*
 * Joins the storefront's shared state to the files on disk. StoreParts owns the records, basket
 * and item files, and its Store refers to them, so the functions here work on one visit's data.
 * Text read from item and configuration files has its control characters blanked before a screen
 * draws it. Shared files are written in two ways: one lets a failure propagate, the other turns it
 * into a warning and a false result.
 */
#include "door/store/store.h"

#include <optional>
#include <utility>

#include "common/file_io_error.h"

#include "door/store/basket_screens.h"
#include "door/store/store_text.h"

namespace paxly {

ItemRecord ShowableItem(ItemRecord item) {
  item.Description = BlankedControls(std::move(item.Description));
  for (std::string& line : item.DetailLines) line = BlankedControls(std::move(line));
  item.ExtraChargeLabel = BlankedControls(std::move(item.ExtraChargeLabel));
  return item;
}

void MakeShowable(StoreRecords& records) {
  for (std::string& name : records.categories.CategoryName) name = BlankedControls(std::move(name));
  SystemConfig& system = records.system;
  // Pointers are listed because a braced list of strings would hold const copies, leaving the
  // configuration unchanged.
  for (std::string* text : {&system.SysopName, &system.BbsName, &system.StateCode}) {
    *text = BlankedControls(std::move(*text));
  }
  for (std::string& text : system.ExtraQuestion) text = BlankedControls(std::move(text));
  for (std::string& text : system.QuestionHelp) text = BlankedControls(std::move(text));
  records.preferences.CurrencySign = BlankedControls(std::move(records.preferences.CurrencySign));
}

// On failure the buffer keeps the item read before, and only the count is refreshed. The caller's
// own position is untouched: one still holding 5 when the recount gives 4 must choose again.
bool Store::ReadItem(std::int32_t position) {
  std::optional<ItemRecord> read = items.TryReadItem(state.CurrentCategory, position);
  if (!read) {
    state.ItemCount = items.CountItems(state.CurrentCategory);
    screen.FlashHint("That item is no longer offered");
    return false;
  }
  item = ShowableItem(std::move(*read));
  return true;
}

// Members are built in declaration order, so wait_clock exists before items uses it, and store
// comes last because it binds references to the others.
StoreParts::StoreParts(DoorIo& io, Screen& screen, DoorServices& services,
                       const Calendar& calendar, StoreHooks hooks)
    : wait_clock(io.TimeSource()),
      items(io.DoorDirectory(), services, wait_clock),
      store{io, screen, services, calendar, state, records, basket, account, items,
            std::move(hooks), {}} {}

void Store::AppendShared(std::string_view path, std::string_view block) {
  SharedFile file = services.OpenShared(path);
  file.Append(block);
  file.Close();
}

bool Store::RecordShared(std::string_view path, std::string_view block, std::string_view what) {
  std::string reason;
  try {
    if (std::optional<SharedFile> file = services.TryOpenShared(path, reason)) {
      file->Append(block);
      // Closing inside the try means a FileIoError raised here is also reported, before true is
      // returned.
      file->Close();
      return true;
    }
  } catch (const FileIoError& error) {
    reason = error.what();
  }
  // The reason comes from TryOpenShared when no file was opened, or from the caught error.
  services.WarnSysop("NOT RECORDED in " + std::string(path) + " (" + reason + "): " +
                     std::string(what));
  return false;
}

// Worked out afresh on each call, so the system record and NodeId must be filled in first.
NodeLocation Store::CallerNode() const {
  return LocateNode(records.system.WildcatHome, state.NodeId, records.system.BbsType, Lookup(),
                    io.DoorDirectory());
}

void ClearStoreBasket(Store& store) {
  ClearBasket(store.basket, BasketCompanions{store.hooks.ship_to_present, nullptr, {}});
}

void Checkout(Store& store) {
  // An empty std::function tests false, and calling it would throw.
  if (store.hooks.checkout) {
    store.hooks.checkout(store);
    return;
  }
  // Payment is not taken yet: the order can be reviewed and edited, nothing is recorded.
  ReviewBasket(store, ReviewMode::kOrdering);
}

}  // namespace paxly
