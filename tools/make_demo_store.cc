// make_demo_store DIR [PROTOCOL_DRIVER]
//
// Writes a small demo store into DIR (created when missing): three categories with items,
// prices, tax, extra charges and an attached file, door.cfg and a DOOR.SYS for a local
// visit. With PROTOCOL_DRIVER (our paxdsz) downloads work: it is linked into DIR and named
// in OLPREF.DAT. Then: cd DIR && WCNODEID=1 paxly door.cfg /L

#include <exception>
#include <iostream>

#include "tools/demo_store.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_demo_store DIR [PROTOCOL_DRIVER]\n";
    return 2;
  }
  paxly::DemoStoreOptions options;
  if (argc == 3) options.protocol_driver = argv[2];
  try {
    paxly::WriteDemoStore(argv[1], options);
  } catch (const std::exception& error) {
    std::cerr << "make_demo_store: " << error.what() << "\n";
    return 1;
  }
  std::cout << "Demo store written to " << argv[1] << "\n";
  return 0;
}
