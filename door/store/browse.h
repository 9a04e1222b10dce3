#pragma once
// Item browsing: the display type menu, the brief view of up to 15 items a page and the
// detailed view of one item at a time, with tagging, cancelling, the attached file and the
// way to checkout.

#include <string>

#include "door/store/store.h"

namespace paxly {

// Items on one brief page (rows 5 to 19).
inline constexpr int kBriefPageItems = 15;

// Runs after the main menu has set CurrentCategory and ItemCount; returns to the menu.
void BrowseCategory(Store& store);

// The brief view's item prompt: an item number shown on this page or an earlier one, or 0.
// `page_start` is the position of the page's first item, `shown` the last number shown.
int AskItemNumber(Store& store, const std::string& purpose, std::int32_t page_start,
                  std::int32_t shown);

void ShowBriefRow(Store& store, int slot);
void ShowItemDetails(Store& store);
void ShowAttachedFile(Store& store);

// "C:\FILES\DEMO.ZIP" -> "DEMO.ZIP": the attached file's name without drive and directories,
// upper-cased; empty when no file is attached.
std::string AttachedFileName(const std::string& attached_file);

// The tax of one unit of the item at the visit's rate (0 for an untaxed item).
double UnitTax(const ItemRecord& item, double tax_rate);

}  // namespace paxly
