#pragma once
// The main menu: the categories this caller may shop from, the second menu of everything
// else, and the dispatch of the chosen key.

#include <string>

#include "door/store/store.h"

namespace paxly {

// Category n (1..10) is offered to this caller now.
bool CategoryVisible(Store& store, int n);

// Draws the whole menu; returns the keys it allows.
std::string ShowMainMenu(Store& store);

// Runs until the caller chooses to log off or to return to the BBS.
void MainMenuLoop(Store& store);

// Asks a caller with a non-empty basket whether to leave without ordering: true = stay.
bool ConfirmQuit(Store& store);

// Start-up: closes, for this visit only, every category whose item file holds no item.
void CloseEmptyCategories(Store& store);

// The visit line of the activity log ("hh:mm:ss  NAME ...  PROFILE  <mark> mm/dd/yy").
std::string VisitLogLine(Store& store, int mark);

}  // namespace paxly
