// record_driver: records orders in a door directory as one node would, for the test of many
// nodes recording at once.
//
//   record_driver DIRECTORY NODE_ID ORDERS
//
// Records ORDERS orders of the caller "NODE <id> CALLER": the k-th (from 1) a card order
// through Dragon when k is odd, a check order through ATS when it is even, each paid by
// "Payer<id>x<k>" and with a three-line basket. Prints "recorded k" after each, and on
// standard error what the sysop's console was told about a record that could not be
// written. Exits 0 when all are recorded, 1 on a file error (named on standard error), 2 on
// bad arguments.

#include <iostream>
#include <string>

#include "common/file_io_error.h"
#include "door/link/door_exit.h"
#include "door/record/record_order.h"
#include "door/record/sample_order.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: record_driver DIRECTORY NODE_ID ORDERS\n";
    return 2;
  }
  const std::string node = argv[2];
  const int orders = std::stoi(argv[3]);
  paxly::sample::SampleDoor door(argv[1], node, "NODE " + node + " CALLER");
  try {
    for (int k = 1; k <= orders; ++k) {
      door.FillBasket(3);
      const std::string payer = "Payer" + node + "x" + std::to_string(k);
      if (k % 2 == 1) {
        door.CardPayment(payer);
      } else {
        door.CheckPayment(payer);
      }
      paxly::RecordOrder(door.store(), door.payment(), {});
      // What the sysop's console was told (a record that could not be written).
      for (const std::string& message : door.console().Messages()) {
        if (message.rfind("NOT ", 0) == 0 || message.rfind("ACCOUNT ", 0) == 0) {
          std::cerr << "record_driver: order " << k << ": " << message << "\n";
        }
      }
      door.console().ClearMessages();
      std::cout << "recorded " << k << std::endl;
    }
  } catch (const paxly::FileIoError& error) {
    std::cerr << "record_driver: " << error.file() << ": " << error.reason() << "\n";
    return 1;
  } catch (const paxly::DoorExit& exit) {
    std::cerr << "record_driver: the visit ended (" << exit.code << ")\n";
    return 1;
  }
  return 0;
}
