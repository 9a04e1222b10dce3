// make_demo_store [--remote] DIR [PROTOCOL_DRIVER]
//
// Writes a small demo store into DIR (created when missing): three categories with items,
// prices, tax, extra charges and an attached file, three prepaid codes for each of the six
// number lists (named in TABS.HLP, BBS900.HLP and PRIVATE.HLP), door.cfg, and a DOOR.SYS
// for a local visit, or with --remote (anywhere on the line) for a caller on COM1 at 38400,
// which is the line the door is given through PAXLY_LINE. With PROTOCOL_DRIVER (our paxdsz) downloads
// work: it is linked into DIR and named in OLPREF.DAT. Then, for a local visit:
//   cd DIR && WCNODEID=1 PAXLY_DRIVE_C=$PWD paxly door.cfg /L

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/demo_store.h"

int main(int argc, char** argv) {
  std::vector<std::string> words;
  paxly::DemoStoreOptions options;
  options.prepaid_codes = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--remote") {
      options.com_port = 1;
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty() || words.size() > 2 || words[0].rfind("--", 0) == 0) {
    std::cerr << "usage: make_demo_store [--remote] DIR [PROTOCOL_DRIVER]\n";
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
