#include "door/store/store.h"

#include "door/store/basket_screens.h"

namespace paxly {

void ClearStoreBasket(Store& store) {
  ClearBasket(store.basket, BasketCompanions{store.hooks.ship_to_present, nullptr, {}});
}

void Checkout(Store& store) {
  if (store.hooks.checkout) {
    store.hooks.checkout(store);
    return;
  }
  // Payment is not taken yet: the order can be reviewed and edited, nothing is recorded.
  ReviewBasket(store, ReviewMode::kOrdering);
}

}  // namespace paxly
