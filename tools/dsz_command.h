#pragma once
// The DSZ-style command line of the door's protocol driver, turned into a call of lrzsz.
//
// The door starts its driver as `driver port N pB4096 <send command> FILE`, where the send
// command is one of "sz -m", "sx", "sx -k", "sx -k -g" and "sb -k". lrzsz's programs speak
// the same protocols on their standard input and output, which is where the door puts the
// caller's line, so the port number and the buffer size have nothing left to choose. Every
// option lrzsz receives comes from this table and never from the command line: several of
// lrzsz's own options (-c, -i: run a command on the receiver; -m: a minimum rate) would
// change what the transfer does, and a file name is always passed after "--".

#include <string>
#include <vector>

namespace paxly {

// Longest command line accepted; the door sends six words.
inline constexpr std::size_t kMaxDszArguments = 64;

struct DszTransfer {
  std::string program;             // "sz", "sx" or "sb", looked up on PATH
  std::vector<std::string> argv;   // argv[0] is `program`; ends with "--" and the files
};

struct DszParse {
  bool ok = false;
  DszTransfer transfer;
  std::string error;  // what was not understood, when !ok
};

// The board between the door and the caller turns every LF the door sends into CR LF
// (ENiGMA½ does, in its standard-I/O and socket modes): Zmodem then has lrzsz escape every
// control character (sz -e), so that no bare LF is left for the board to change. Xmodem and
// Ymodem have no such escape and cannot pass such a board.
inline constexpr char kBoardCrLfVariable[] = "PAXLY_BOARD_CRLF";

// True for a setting of kBoardCrLfVariable that turns it on: 1, y, yes, true, on (any case).
bool SettingOn(const char* value);

// `args` are the driver's arguments without the program name; `escape_controls` asks
// Zmodem to escape every control character.
DszParse ParseDszCommand(const std::vector<std::string>& args, bool escape_controls = false);

}  // namespace paxly
