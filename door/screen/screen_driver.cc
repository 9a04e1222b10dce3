// screen_driver: the door's screen primitives on the link layer, for end-to-end tests.
//
//   screen_driver door.cfg [/L | irq]
//
// Runs StartDoor, then, until it ends, clears the screen, shows the menu line
//   "Screen driver: F=field P=phone K=pick O=oops B=box H=hidden Q=quit"
// on row 1 and reads keys with GetKey (compared upper-cased):
//   F  FieldLabel(5, 1, 'A', "City"), InputField(printable, 10, 4, 11, 0) at column 29,
//      FieldDone(27, 5, 12, 0), then on row 7 "Field: [<text>]"
//   H  InputHidden(printable, 8, 1) at (29, 5), then "Hidden: [<text>]" on row 7
//   P  InputPhone at (29, 5), then "Phone: [<text>]" on row 7
//   K  PickKey("YN", no echo, complain, 30, 12, 14, 0), then "Pick: <key>" on row 7
//   O  Oops(10, 20, 12, 0, move), then "Oops done" on row 7
//   B  DrawBox(10, 40, 3, 8, 15, 1, 3, "BOX", shadow), then PressAnyKey
//   L  LogActivity("Driver entry", indented) in GUESTLOG.<WCNODEID> (the WCNODEID notice and
//      the end when it is not set), then "Logged" on row 7
//   Q  the end through the exit handler (exit code 0)
// Paging hours are 0800 to 2200; PAXLY_QUIET=1 in the environment sets the quiet flag.

#include <cctype>
#include <string>

#include "door/link/caller_io.h"
#include "door/link/door_main.h"
#include "door/screen/calendar.h"
#include "door/screen/door_services.h"
#include "door/screen/node_door.h"
#include "door/screen/screen.h"

namespace {

using namespace paxly;

void ShowResult(DoorIo& io, const std::string& text) {
  io.SetColor(kWhite, kBlack);
  io.MoveCursor(1, 7);
  io.SendText(text);
}

void Visit(DoorIo& io) {
  io.Caller().DoorName = "Screen Driver";
  Calendar calendar(io.TimeSource());
  Screen screen(io, calendar, PagingHours{"0800", "2200", io.LookupEnv("PAXLY_QUIET") == "1"});
  for (;;) {
    io.SetColor(kWhite, kBlack);
    io.MoveCursor(1, 1);
    io.SendText("Screen driver: F=field P=phone K=pick O=oops B=box H=hidden Q=quit");
    unsigned char key = io.GetKey();
    io.SetColor(kWhite, kBlack);
    io.ClearScreen();
    switch (std::toupper(key)) {
      case 'F': {
        screen.FieldLabel(5, 1, 'A', "City");
        io.MoveCursor(29, 5);
        std::string text = screen.InputField(CharSet::Printable(), 10, 4, kLightCyan, kBlack);
        screen.FieldDone(27, 5, kLightRed, kBlack);
        ShowResult(io, "Field: [" + text + "]");
        break;
      }
      case 'H':
        io.MoveCursor(29, 5);
        ShowResult(io, "Hidden: [" + screen.InputHidden(CharSet::Printable(), 8, 1) + "]");
        break;
      case 'P':
        io.MoveCursor(29, 5);
        ShowResult(io, "Phone: [" + screen.InputPhone() + "]");
        break;
      case 'K': {
        unsigned char pick =
            screen.PickKey(CharSet::Of("YN"), false, true, 30, 12, kYellow, kBlack);
        ShowResult(io, std::string("Pick: ") + static_cast<char>(pick));
        break;
      }
      case 'O':
        screen.Oops(10, 20, kLightRed, kBlack, true);
        ShowResult(io, "Oops done");
        break;
      case 'B':
        screen.DrawBox(10, 40, 3, 8, kWhite, kBlue, kBoxDoubleTop, "BOX", true);
        screen.PressAnyKey();
        break;
      case 'L': {
        DoorServices services(screen, calendar, RequireNodeId(screen));
        services.LogActivity("Driver entry", true);
        ShowResult(io, "Logged");
        break;
      }
      case 'Q':
        io.EndVisit();
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return paxly::RunDoorProgram(argc, argv, Visit); }
