// make_demo_store [options] DIR [PROTOCOL_DRIVER]
//
// Writes a small demo store into DIR (created when missing): three categories with items,
// prices, tax, extra charges and an attached file, three prepaid codes for each of the six
// number lists (named in TABS.HLP, BBS900.HLP and PRIVATE.HLP), a CUSTOM.TXT and a LOG.DAT
// to copy, door.cfg, and a DOOR.SYS
// for a local visit. With PROTOCOL_DRIVER (our paxdsz) downloads work: it is linked into DIR and named
// in OLPREF.DAT. Options, so that a BBS recipe can be tried without the setup program:
//   --remote              DOOR.SYS names a caller on COM1 at 38400 (the line the door is
//                         then given: PAXLY_LINE, else standard input and output)
//   --wildcat-home HOME   SYSTEM.CFG's Wildcat home, e.g. 'W:\' for a board that is not
//                         Wildcat (scripts/paxly-bbs.sh links each node's DOOR.SYS under it);
//                         the default is C:\WC\ inside DIR (PAXLY_DRIVE_C=DIR)
//   --bbs-type 3|4|G      Wildcat 3.xx, Wildcat 4.xx or a generic DOOR.SYS board (default G)
//   --nodes N             node directories for nodes 1 to N under the Wildcat home
//   --no-logoff           the caller cannot log off from the door (for boards whose line the
//                         door cannot hang up: standard I/O)
// Then, for a local visit:
//   cd DIR && WCNODEID=1 PAXLY_DRIVE_C=$PWD paxly door.cfg /L

#include <cctype>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "tools/demo_store.h"

namespace {

constexpr char kUsage[] =
    "usage: make_demo_store [--remote] [--wildcat-home HOME] [--bbs-type 3|4|G]\n"
    "                       [--nodes N] [--no-logoff] DIR [PROTOCOL_DRIVER]\n"
    "       make_demo_store --help | --version\n"
    "\n"
    "Writes a small demo store into DIR (created when missing), with a door.cfg\n"
    "and a DOOR.SYS for a visit; PROTOCOL_DRIVER (paxdsz) is linked into DIR for\n"
    "downloads. See make_demo_store(1).\n";

bool ParseNodes(const std::string& text, int& nodes) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  nodes = std::stoi(text);
  return nodes >= 1 && nodes <= paxly::kMaxDemoNodes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  paxly::DemoStoreOptions options;
  options.prepaid_codes = true;
  options.processor_examples = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--remote") {
      options.com_port = 1;
    } else if (arg == "--no-logoff") {
      options.permit_logoff = false;
    } else if (arg == "--wildcat-home" && has_value) {
      options.wildcat_home = argv[++i];
    } else if (arg == "--bbs-type" && has_value && std::string(argv[i + 1]).size() == 1) {
      options.bbs_type = static_cast<char>(std::toupper(static_cast<unsigned char>(argv[++i][0])));
    } else if (arg == "--nodes" && has_value) {
      if (!ParseNodes(argv[++i], options.nodes)) {
        std::cerr << "make_demo_store: --nodes takes a number from 1 to " << paxly::kMaxDemoNodes
                  << ", not " << argv[i] << "\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << paxly::VersionLine("make_demo_store");
      return 0;
    } else if (arg.rfind("-", 0) == 0) {
      std::cerr << "make_demo_store: unknown or incomplete option " << arg << "\n" << kUsage;
      return 2;
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty() || words.size() > 2) {
    std::cerr << kUsage;
    return 2;
  }
  if (words.size() == 2) options.protocol_driver = words[1];
  try {
    paxly::WriteDemoStore(words[0], options);
  } catch (const std::exception& error) {
    std::cerr << "make_demo_store: " << error.what() << "\n";
    return 1;
  }
  std::cout << "Demo store written to " << words[0] << "\n";
  return 0;
}
