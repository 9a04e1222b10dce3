// The sysop's two status rows below the door window; never sent to the caller.

#include <cstdio>
#include <string>

#include "door/link/caller_io.h"

namespace paxly {
namespace {

constexpr uint8_t kStatusAttribute = 112;  // black on light grey

std::string RightAligned3(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

}  // namespace

void DoorIo::DrawStatusLine(bool clear) {
  const int top = kStatusFirstRow;
  const int bottom = kStatusLastRow;
  if (clear) {
    screen_.ClearRow(top, kStatusAttribute);
    screen_.ClearRow(bottom, kStatusAttribute);
  }
  auto at = [&](int column, int row, const std::string& text) {
    // A centred text wider than the screen starts at column 1.
    screen_.WriteAt(std::max(column, 1), row, text, kStatusAttribute);
  };
  if (help_shown_) {
    at(2, top, "[F6] Take 5 Minutes");
    at(30, top, "[ALT]+[D] Drop To DOS");
    at(65, top, "[F9] Quit Door");
    at(2, bottom, "[F7] Give 5 Minutes");
    at(30, bottom, "[F10] Chat Mode");
    return;
  }
  at(2, top, caller_.UserName + " ");
  at(40 - static_cast<int>(caller_.DoorName.size()) / 2, top, caller_.DoorName);
  at(66, top, "Time On  : " + RightAligned3(MinutesOn()));
  at(2, bottom, "Security Level: " + std::to_string(caller_.SecurityLevel));
  at(33, bottom, "[HOME] For Help");
  std::string connection =
      Remote() ? "(" + std::to_string(caller_.ConnectSpeed) + ")" : std::string("(LOCAL)");
  at(55 - static_cast<int>(connection.size()) / 2, bottom, connection);
  at(66, bottom, "Time Left :" + RightAligned3(MinutesLeft()));
}

}  // namespace paxly
