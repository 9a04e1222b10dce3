/*
 * Shows the caller text files and fixed screens through DoorIo and Screen. Files are named by DOS
 * paths, which Resolve turns into real ones before they are opened and sent line by line. The
 * other screens are built in: the RIP commands go out with colour switched off, the ANSI notice is
 * made of plain lines, and the about box is drawn at fixed screen positions.
 */
#include "door/screen/display_files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/regular_file.h"
#include "common/dos_path.h"
#include "common/version.h"
#include "door/link/caller_io.h"
#include "door/screen/screen.h"
#include "door/screen/text_lines.h"

namespace paxly {
namespace {

// Nullopt when nothing matches, which both callers treat as a missing file. The environment is
// read through io, so a test can supply its own.
std::optional<std::filesystem::path> Resolve(const DoorIo& io, std::string_view path) {
  return FindExistingDosPath(path, [&io](const std::string& name) { return io.LookupEnv(name); },
                    io.DoorDirectory());
}

// RIPscrip 1.x: reset the RIP screen, draw the door's framed background, set the text window.
constexpr std::array<std::string_view, 26> kRipScene = {
    "!|1K|*",
    "!|1K|*|S0107|B0K0GH87C",
    "!|S010F",
    "!|p040K7C0A7K0A080K0G",
    "!|p040K0G0A08HI08H80G",
    "!|S0108",
    "!|p04HI08H80GH87CHI7K",
    "!|p04HI7KH87C0K7C0A7K",
    "!|S0100",
    "!|B0U0OGY74",
    "!|c08",
    "!|LH80GGY0O",
    "!|L0K0G0U0O",
    "!|L0K7C0U74",
    "!|LH87CGY74",
    "!|LH87CHI7K",
    "!|LH87CHI7K",
    "!|c0F",
    "!|LH87CHI7K",
    "!|1B00000200LC0300000F080700000F07000000",
    "!|W00",
    "!|w05042D0U11",
    "!|Y00000100",
    "!|1U0800HL0L0000<><>",
    "!|c04",
    "!|#|#|#",
};

// The about box: the frame, and the rows of text inside it.
constexpr int kAboutLeft = 15;
constexpr int kAboutRight = 66;
constexpr int kAboutTop = 5;
constexpr int kAboutBottom = 18;

// row is an absolute screen row, so it has to lie strictly between kAboutTop and kAboutBottom (6
// to 17), and text may be at most 50 characters wide to fit between the side borders.
struct AboutRow {
  int row;
  int color;
  std::string_view text;
};

constexpr std::array<AboutRow, 9> kAboutRows = {{
    {6, kYellow, "P A X L Y"},
    {7, kWhite, "Paxly Version " PAXLY_VERSION},
    {8, kLightCyan, "The shopping door for your BBS"},
    {9, kLightCyan, "Subscriptions, upgrades and goods"},
    {11, kLightGreen, "Pay by credit card or by check,"},
    {12, kLightGreen, "or redeem a prepaid access code;"},
    {13, kLightGreen, "every order goes straight to the SysOp."},
    {15, kLightCyan, "For Wildcat! and every DOOR.SYS BBS"},
    {16, kWhite, "Thank you for shopping with us!"},
}};

}  // namespace

bool TypeFile(DoorIo& io, std::string_view path) {
  const std::optional<std::filesystem::path> resolved = Resolve(io, path);
  if (!resolved) return false;
  std::optional<std::ifstream> in = OpenRegularFile(*resolved);
  if (!in) return false;
  // Set only once the file is open, so a missing file leaves the colour as it was and sends
  // nothing.
  io.SetColor(kWhite, kBlack);
  TextLineReader reader(*in);
  std::string line;
  bool sent = false;
  while (reader.Next(line)) {
    io.SendLine(line);
    sent = true;
  }
  return sent;
}

// Opens the file instead of just looking up the name, so a directory does not count. An empty file
// does, although TypeFile returns false for it.
bool FileExists(const DoorIo& io, std::string_view path) {
  const std::optional<std::filesystem::path> resolved = Resolve(io, path);
  return resolved && OpenRegularFile(*resolved).has_value();
}

void ShowDisplayFile(Screen& screen, std::string_view base_name, bool wait) {
  DoorIo& io = screen.Io();
  io.SetColor(kWhite, kBlack);
  io.ClearScreen();
  // The screen is cleared before the file is looked for, so a missing file leaves it blank and
  // goes on without a key. TypeFile stands first in the condition because the file must be sent
  // whether or not a wait was asked for.
  if (TypeFile(io, std::string(base_name) + ".ans") && wait) screen.PressAnyKey();
}

void SendRipScene(DoorIo& io) {
  // Ends the current line, since a RIP command is recognised at the start of a line. It goes out
  // before Ansi is switched off and so may still carry colour.
  io.SendLine("");
  CallerInfo& caller = io.Caller();
  // The commands must reach the terminal bare, without colour sequences around the lines.
  const bool ansi = caller.Ansi;
  caller.Ansi = false;
  // The flag belongs to the caller's shared state, so a send that throws must not leave it off for
  // whatever output follows.
  try {
    for (std::string_view line : kRipScene) io.SendLine(line);
  } catch (...) {
    caller.Ansi = ansi;
    throw;
  }
  // After a complete scene Ansi is on even if it was off before; the saved value serves only the
  // failure path.
  caller.Ansi = true;
}

void AnsiRequiredNotice(Screen& screen) {
  DoorIo& io = screen.Io();
  io.SetColor(kWhite, kBlack);
  io.ClearScreen();
  screen.BlankLines(5);
  io.SendLine("       Paxly Version " PAXLY_VERSION);
  screen.BlankLines(1);
  io.SendLine("            ANSI is REQUIRED for this program to work properly.");
  screen.BlankLines(1);
  io.SendLine("                         Ansi was NOT detected!");
  screen.BlankLines(1);
  io.SendLine("          PLEASE SET YOUR TERMINAL and your BBS setups FOR ANSI");
  screen.BlankLines(1);
  io.SendLine("     WILDCAT BBS Callers need to select Your Setup and turn COLOR ON");
  screen.BlankLines(1);
  io.SendLine("                 You can then come back and try it again");
  screen.BlankLines(4);
  io.SendLine("               <<<< Press Any Key to return to the BBS >>>>");
  // The prompt is part of the text above, so the key is read directly and not through PressAnyKey.
  io.GetKey();
}

void AboutBox(Screen& screen) {
  DoorIo& io = screen.Io();
  screen.DrawBox(kAboutLeft, kAboutRight, kAboutTop, kAboutBottom, kWhite, kBlue, kBoxDoubleTop,
                 "", true);
  const int inner = kAboutRight - kAboutLeft - 1;
  for (const AboutRow& r : kAboutRows) {
    io.SetColor(r.color, kBlue);
    // Centres the text: the frame from 15 to 66 leaves 50 columns inside, so the 9 characters of
    // the title get (50 - 9) / 2 = 20 columns of margin and start at column 37 - 1 = 36. The cast
    // keeps the subtraction signed.
    io.MoveCursor(kAboutLeft + 1 + (inner - static_cast<int>(r.text.size())) / 2, r.row);
    io.SendText(r.text);
  }
  // Later output would otherwise continue on the blue of the box.
  io.SetColor(kWhite, kBlack);
}

}  // namespace paxly
