#pragma once
// Sending a file to the caller through the sysop's external protocol driver (ProtocolPath
// of OLPREF.DAT, a DSZ-style program such as our paxdsz). The driver is started with its
// parameters as separate arguments, no shell in between, with the caller's line as its
// standard input and output; the door does not read the line while it runs.

#include <string>
#include <vector>

#include "door/store/store.h"

namespace paxly {

struct Protocol {
  char key;
  const char* menu_text;
  const char* log_name;
  const char* command;  // the driver's send command, words separated by blanks
};

// The protocol menu in its order, "Q" (do not download) last.
const std::vector<Protocol>& Protocols();

// The driver's arguments after its name: "port", the port number, "pB4096", the words of
// the send command and the file, which stays one argument whatever it holds.
std::vector<std::string> DriverArguments(int port, const Protocol& protocol,
                                         const std::string& file);

// Lets the caller pick a protocol and runs the driver on `path` (a DOS path as stored).
// True when the caller chose "Q" or the driver was started; false when it could not be.
bool DownloadFile(Store& store, const std::string& path);

}  // namespace paxly
