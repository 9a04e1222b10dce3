#pragma once
// A small demo store in a throwaway door directory: the configuration and catalogue files
// written with the common/ writers, a door configuration file, a DOOR.SYS, a few display
// and help files and a file attached to an item. make_demo_store writes it for the README's
// demo; the end-to-end tests start from it.

#include <filesystem>
#include <string>

namespace paxly {

struct DemoStoreOptions {
  // The caller's name and port in DOOR.SYS: port 0 is a local visit, any other a caller on
  // the line the door is given (PAXLY_LINE).
  std::string caller_name = "Demo Caller";
  int com_port = 0;
  int minutes = 60;
  // The protocol driver; linked into the directory as "paxdsz" and named "PAXDSZ" in
  // OLPREF.DAT when not empty.
  std::filesystem::path protocol_driver;
  // Also the node's door.sys the door reads for a remote visit, under the demo's Wildcat
  // home "C:\WC\" (PAXLY_DRIVE_C pointing at the directory): WC/WCWORK/NODE<id>/door.sys.
  std::string node_id = "1";
  // A few prepaid codes of each kind on offer (TABS10.LST ... PRIVATE2.LST and their help
  // files); without them no code is offered and the main menu shows no code entries.
  bool prepaid_codes = false;
  // A CUSTOM.TXT (the line the custom processor gets per order, in DEMOPAY.TXT) and a LOG.DAT
  // (the sysop's own block per order, in LOG.<node>), as examples a sysop can copy; without
  // them an order leaves no record of either.
  bool processor_examples = false;
  // SYSTEM.CFG's Wildcat home and BBS type ('3', '4' or 'G' for a generic DOOR.SYS board).
  // With the home "C:\WC\" the node's door.sys is written as above, for node_id and for
  // nodes 1 to `nodes`; with "W:\" (scripts/paxly-bbs.sh's home for boards that are not
  // Wildcat) the directories NODES/wcwork/node1 .. node<nodes> are made, into which the
  // launcher links each node's DOOR.SYS; any other home is left to the sysop.
  std::string wildcat_home = "C:\\WC\\";
  char bbs_type = 'G';
  int nodes = 1;
  // OLPREF.DAT's PermitLogoff: off for a board whose line the door cannot hang up.
  bool permit_logoff = true;
};

// The most nodes WriteDemoStore makes directories for: the node id is the extension of the
// node's own files (GUESTLOG.nnn, LOG.nnn, RECEIPT.n, LASTCHG.n, named so in the batch file
// for the board's DOS tools), and a DOS extension holds three characters.
inline constexpr int kMaxDemoNodes = 999;

// Creates `directory` when needed and writes the store into it; throws on any failure.
void WriteDemoStore(const std::filesystem::path& directory, const DemoStoreOptions& options = {});

// The DOOR.SYS lines for a caller (52 lines, CR LF).
std::string DoorSysText(const std::string& caller_name, int com_port, int minutes);

}  // namespace paxly
