#pragma once
// A basket line filled from the item in the buffer, and the profile that line would give.

#include <string>

#include "common/item_record.h"
#include "door/store/basket.h"

namespace paxly {

// The item's DefaultProfile, unless the item changes the profile and one of its conditional
// rules names the caller's current profile (trailing blanks removed, exact case): then that
// rule's ThenProfile. The first matching rule wins.
std::string LineProfile(const ItemRecord& item, const std::string& caller_profile);

// The line as tagging fills it, with `quantity` units; the credits are multiplied by it.
BasketLine MakeBasketLine(const ItemRecord& item, std::int16_t quantity,
                          const std::string& caller_profile);

// FindLine for the item itself.
int FindItemLine(const OrderBasket& basket, const ItemRecord& item);

}  // namespace paxly
