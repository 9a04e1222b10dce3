#pragma once
// The setup program from start to exit: the start-up loads, the frame, the about box, the
// main menu and its dispatch, the category question, the closing screen.

#include <optional>
#include <string>

#include "platform/clock.h"
#include "setup/kit/kit.h"
#include "setup/kit/setup_context.h"

namespace paxly::setup {

// Start-up: the kit defaults, PREF.DAT, CARD.DAT, WCSEC.DAT, the category defaults, the
// command-line `argument`, the SYSTEM.CFG and codes defaults, ITEMS_A.DAT, CODES.DAT,
// SYSTEM.CFG, the BBS flags, the header, OLPREF.DAT. Missing files are created.
void StartUp(Kit& kit, SetupContext& context, const std::optional<std::string>& argument);

// The whole run: StartUp, the about box, the refresh, the main menu until X, the exit
// screen. Returns the exit status.
int RunSetup(Kit& kit, SetupContext& context, const std::optional<std::string>& argument);

// The main menu loop, until X.
void MainMenu(Kit& kit, SetupContext& context);
// The keys the main menu takes.
std::string MainMenuKeys(const SetupContext& context);
// V's question: the current category, or nothing for X.
std::optional<char> AskCategory(Kit& kit, SetupContext& context);

// The about box (left open when `wait`: AnyKeyBox closes it, the caller closes the box).
void ShowAboutBox(Kit& kit);

}  // namespace paxly::setup
