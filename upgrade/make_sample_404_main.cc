// make_sample_404 DIR: writes a small version 4.04 installation into DIR to try paxupgrd on.
#include <exception>
#include <iostream>

#include "upgrade/sample_404.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_404 DIRECTORY\n";
    return 2;
  }
  try {
    if (const auto refused = paxly::WriteSample404(argv[1])) {
      std::cerr << "make_sample_404: " << *refused << "; nothing was written.\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "make_sample_404: " << error.what() << '\n';
    return 1;
  }
  std::cout << "A version 4.04 sample (ITEMS_A.DAT, ITEMS_B.DAT, CARD.DAT) is in " << argv[1]
            << ".\n";
  return 0;
}
