// link_driver: a small door on the link layer alone, for end-to-end tests.
//
//   link_driver door.cfg [/L | irq]
//
// Runs StartDoor (the configuration file, the drop file, the caller's line, the status rows),
// then, until it ends, shows the menu line
//   "Link driver: T=text A=ANSI R=RIP M=minutes Q=quit" (in white, on its own line)
// and reads keys with GetKey. Keys are compared upper-cased:
//   T  ShowTextFile("TEST.TXT", true), then the line "Text file result: <code>"
//   A  DetectAnsi, then the line "ANSI: yes" or "ANSI: no"
//   R  DetectRip, then the line "RIP: yes" or "RIP: no"
//   M  the line "Minutes on: <n> left: <n>"
//   Q  the line "Goodbye", then the end through the exit handler (exit code 0)
//   any other key: the line "Key: <decimal byte value>" (0 included), and the menu again
// The three outside ends (lost carrier, inactivity, time used up) and the sysop keys (F6,
// F7, F9, F10, HOME, Alt+D) act inside GetKey as in the door.

#include <cctype>
#include <string>

#include "door/link/caller_io.h"
#include "door/link/door_main.h"

namespace {

void Visit(paxly::DoorIo& io) {
  io.Caller().DoorName = "Link Driver";
  io.DrawStatusLine(true);
  for (;;) {
    io.SetColor(paxly::kWhite, paxly::kBlack);
    io.SendLine("Link driver: T=text A=ANSI R=RIP M=minutes Q=quit");
    io.SetColor(paxly::kLightGrey, paxly::kBlack);
    unsigned char key = io.GetKey();
    switch (std::toupper(key)) {
      case 'T':
        io.SendLine("Text file result: " + std::to_string(io.ShowTextFile("TEST.TXT", true)));
        break;
      case 'A':
        io.SendLine(io.DetectAnsi() ? "ANSI: yes" : "ANSI: no");
        break;
      case 'R':
        io.SendLine(io.DetectRip() ? "RIP: yes" : "RIP: no");
        break;
      case 'M':
        io.SendLine("Minutes on: " + std::to_string(io.MinutesOn()) +
                    " left: " + std::to_string(io.MinutesLeft()));
        break;
      case 'Q':
        io.SendLine("Goodbye");
        io.EndVisit();
      default:
        io.SendLine("Key: " + std::to_string(key));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return paxly::RunDoorProgram(argc, argv, Visit); }
