// redeem_driver: redeems prepaid codes in a door directory as one node's caller would, for
// trials of redemption under kills and full disks.
//
//   redeem_driver DIRECTORY NODE_ID CODE...
//
// On a Wildcat 4.xx node with TABS10.LST on offer (level SILVER), each CODE is typed into
// the TABS code box of the door's redemption. Prints "accepted CODE" once a code was
// accepted. Exits 0 when done, 1 on a file error (named on standard error), 2 on bad
// arguments.

#include <iostream>
#include <string>

#include "common/file_io_error.h"
#include "door/codes/redeem_code.h"
#include "door/link/door_exit.h"
#include "door/record/sample_order.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: redeem_driver DIRECTORY NODE_ID CODE...\n";
    return 2;
  }
  const std::string node = argv[2];
  paxly::sample::SampleDoor door(argv[1], node, "NODE " + node + " CALLER");
  door.UseWildcat4Node();
  paxly::Store& store = door.store();
  const std::size_t tabs10 = paxly::ListIndex(paxly::CodeList::kTabs10);
  store.records.codes.CodeOffered[tabs10] = true;
  store.records.codes.CodeLevel[tabs10] = "SILVER";
  store.records.codes.CodeDays[tabs10] = 30;
  try {
    for (int i = 3; i < argc; ++i) {
      const std::string code = argv[i];
      const bool before = store.state.OrderRecordedThisCall;
      store.state.OrderRecordedThisCall = false;
      // The code, then QUIT for the second entry should the first be refused.
      door.console().PressKeys(code + "\rQUIT\r");
      paxly::RedeemCode(store, 'T');
      while (door.console().KeyWaiting()) door.console().ReadKey();
      for (const std::string& message : door.console().Messages()) {
        if (message.rfind("NOT ", 0) == 0 || message.rfind("ACCOUNT ", 0) == 0 ||
            message.rfind("CODE ", 0) == 0) {
          std::cerr << "redeem_driver: " << code << ": " << message << "\n";
        }
      }
      door.console().ClearMessages();
      if (store.state.OrderRecordedThisCall) std::cout << "accepted " << code << std::endl;
      store.state.OrderRecordedThisCall = store.state.OrderRecordedThisCall || before;
    }
  } catch (const paxly::FileIoError& error) {
    std::cerr << "redeem_driver: " << error.file() << ": " << error.reason() << "\n";
    return 1;
  } catch (const paxly::DoorExit& exit) {
    std::cerr << "redeem_driver: the visit ended (" << exit.code << ")\n";
    return 1;
  }
  return 0;
}
