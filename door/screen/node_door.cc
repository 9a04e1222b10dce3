/*
 * Gets the node id from the environment and applies the graphics mode of the node's door.sys to
 * the caller. RequireNodeId returns an id that passed its checks or calls NodeIdNotice, which
 * shows how to set one and ends the visit with DoorExit.
 */
#include "door/screen/node_door.h"

#include <array>
#include <string_view>

#include "door/link/caller_io.h"
#include "door/link/door_exit.h"
#include "door/screen/display_files.h"
#include "door/screen/screen.h"

namespace paxly {

void NodeIdNotice(Screen& screen) {
  DoorIo& io = screen.Io();
  // Five bells 200 ms apart take one second before the box appears.
  for (int i = 0; i < 5; ++i) {
    io.SendText("\a");
    io.Pause(200);
  }
  screen.DrawBox(15, 64, 8, 19, kYellow, kRed, kBoxDoubleTop, "", false);
  static constexpr std::array<std::pair<int, std::string_view>, 8> kRows = {{
      {9, "The WCNODEID for this node has not been set!!"},
      {10, "A SET statement must be added to AUTOEXEC.BAT"},
      {11, "if single line, or CAT#.BAT if multi-line, to"},
      {12, "set the appropriate WCNODEID!"},
      {14, "For example, the line below, if added to your"},
      {15, "AUTOEXEC.BAT file,  or to your  CAT#.BAT file"},
      {16, "would set your WCNODEID equal to 1.          "},
      {18, "SET WCNODEID=1                               "},
  }};
  for (const auto& [row, text] : kRows) {
    io.MoveCursor(17, row);
    io.SendText(text);
  }
  io.SetColor(kLightRed, kBlack);
  io.Pause(5000);
  throw DoorExit{0};
}

std::string RequireNodeId(Screen& screen) {
  std::optional<std::string> id = screen.Io().LookupEnv("WCNODEID");
  // The explicit length 4 brings the NUL into the set, where a plain literal would end.
  // Separators, colons and ".." are refused because the id becomes part of file and directory
  // names.
  if (!id || id->empty() || id->find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos ||
      id->find("..") != std::string::npos) {
    NodeIdNotice(screen);
  }
  // Reached only with a value in id, as NodeIdNotice does not return.
  return *id;
}

NodeDoorSys ReadNodeDoorSys(DoorIo& io, const NodeLocation& node, NodeAccount& account,
                            FileProblemReporter& reporter) {
  NodeDoorSys info = ReadNodeDoorSys(node, account, reporter);
  CallerInfo& caller = io.Caller();
  // kUnchanged leaves the caller's flags alone, and no mode clears one; RIP sets Ansi as well.
  if (info.graphics == GraphicsMode::kAnsi) caller.Ansi = true;
  if (info.graphics == GraphicsMode::kRip) caller.Ansi = caller.Rip = true;
  // Tests the caller's flag, not info.graphics, so a caller whose Rip was set before gets the
  // scene too.
  if (caller.Rip) SendRipScene(io);
  return info;
}

}  // namespace paxly
