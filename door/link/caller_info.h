#pragma once
// Who is calling, over which line and node, for how long and with which terminal.
//
// One instance for the whole visit, owned by the program's main and handed on by reference.
// It is filled once by ReadDoorConfig from the door configuration file and the BBS's drop
// file; fields a drop file does not provide keep the initial values below. Texts hold code
// page 437 bytes and are not trimmed except where a layout says so.

#include <cstdint>
#include <string>

namespace paxly {

// How the BBS said the caller is connected (DOOR32.SYS line 1); the other layouts say
// nothing and leave kNotGiven.
enum class DropCommType : int {
  kNotGiven = -1,
  kLocal = 0,
  kSerial = 1,
  kTelnet = 2,
};

struct CallerInfo {
  std::string UserName;        // caller's full name as the BBS gives it
  std::string FirstName;       // UserName up to its first blank (set by StartDoor)
  std::string DoorName;        // shown in the middle of the status rows (set by the storefront)
  std::string Location;        // city, or city and state
  std::string Phone;
  bool Ansi = true;            // terminal takes ANSI colour and cursor sequences
  int16_t SecurityLevel = 0;
  int32_t ConnectSpeed = 0;    // bits per second; 0 = a local visit
  int16_t MinutesAllowed = 60; // counted from the door's start
  std::string SysopName;       // door configuration line 3
  std::string BbsName;         // door configuration line 4
  int32_t LockedSpeed = 0;     // door configuration line 5; 0 = port not locked
  std::string DropPath;        // door configuration line 2, always ending in a backslash
  std::string Alias;           // equal to UserName where the drop file has none
  bool ErrorCorrected = false;
  int16_t NodeNumber = 1;
  int16_t ComPort = 0;         // serial port 1-4; 0 = none
  int16_t Irq = 0;             // non-standard interrupt line from the command line; 0 = standard
  bool Rip = false;            // set later from the node files and the RIP query

  // DOOR32.SYS only: the BBS's word on the connection and the descriptor it handed over.
  // The descriptor is a hint; OpenCallerLine checks what it really is.
  DropCommType CommType = DropCommType::kNotGiven;
  int32_t CommHandle = -1;

  // True when the caller is on a line (ConnectSpeed not 0).
  bool Remote() const { return ConnectSpeed != 0; }
};

}  // namespace paxly
