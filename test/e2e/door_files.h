#pragma once
// The files a BBS leaves for the door, written as text for end-to-end tests: the door
// configuration file and the drop files. Each Text() is the whole file, lines ended by
// CR LF as a DOS BBS writes them (Door32Sys ends them by LF, as Synchronet does).

#include <string>

namespace paxly::e2e {

struct DoorConfig {
  std::string keyword = "GAP";  // line 1: which drop file
  std::string drop_path;        // line 2: its directory, as the door is to read it
  std::string sysop = "Sam Sysop";
  std::string bbs = "Harness BBS";
  long locked_speed = 0;        // line 5

  std::string Text() const;
};

// The 52-line DOOR.SYS; the door reads lines 1, 2, 4, 10-12, 15, 19, 20, 36 and 38.
struct DoorSys {
  std::string com = "COM1:";
  long speed = 38400;
  int node = 1;
  std::string user_name = "JOHN CALLER";
  std::string location = "SPRINGFIELD, IL";
  std::string phone = "217-555-0100";
  int security = 10;
  int minutes = 60;
  std::string graphics = "GR";
  std::string alias = "JOHNNY";
  bool error_corrected = true;

  std::string Text() const;
};

// DOOR32.SYS of today's BBSes.
struct Door32Sys {
  int comm_type = 2;  // 0 local, 1 serial, 2 telnet
  long handle = 0;
  long baud = 38400;
  std::string software = "Harness BBS 1.0";
  int record = 1;
  std::string real_name = "John Caller";
  std::string alias = "Johnny";
  int security = 10;
  long time_left = 60;  // minutes (or seconds, as some boards write)
  int emulation = 1;    // 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP
  int node = 1;

  std::string Text() const;
};

}  // namespace paxly::e2e
