// paxly, the door: `paxly door.cfg [/L | irq]`, with WCNODEID set to the node's id.
#include <iostream>

#include "common/command_line.h"
#include "common/directory_listing.h"
#include "door/checkout/checkout.h"
#include "door/checkout/recording_screens.h"
#include "door/codes/redeem_code.h"
#include "door/payment/payment_info.h"
#include "door/record/record_order.h"
#include "door/store/run_door.h"
#include "platform/device_identity.h"

namespace {

constexpr char kUsage[] =
    "usage: paxly DOOR_CONFIG_FILE [/L | IRQ]\n"
    "       paxly --help | --version\n"
    "\n"
    "The door: one caller's visit, run by the BBS in the store directory (the\n"
    "current directory) with WCNODEID set to the node's id. DOOR_CONFIG_FILE\n"
    "names the drop file kind and directory, the sysop and BBS names and the\n"
    "locked speed; /L is a local visit at the console, IRQ a nonstandard\n"
    "interrupt line (0-15). PAXLY_LINE chooses the caller's line, PAXLY_CONSOLE\n"
    "the sysop's terminal. The launcher paxly-bbs writes the configuration file\n"
    "for a node and starts the door. See paxly(1) and paxly(5).\n";

}  // namespace

int main(int argc, char** argv) {
  // Only the configuration file's place takes options: the word after it is the door's own
  // (/L or an interrupt line, where a negative number has its own message).
  const paxly::ProgramUsage usage{"paxly", kUsage};
  if (auto status = paxly::AnswerStandardOptions(argc, argv, usage, std::cout, std::cerr, 2)) {
    return *status;
  }
  // Started by hand with nothing to go on: say how it is started, besides the door's message.
  if (argc < 2 && paxly::IsTerminal(0)) std::cerr << kUsage << std::flush;
  // The payer's data of the whole door run: its one owner, handed to checkout and to order
  // recording by reference.
  paxly::PaymentInfo payment;
  const paxly::RecordingScreens screens = paxly::CheckoutRecordingScreens();
  paxly::CheckoutHooks checkout;
  checkout.record_order = [&screens](paxly::Store& store, paxly::PaymentInfo& paid) {
    paxly::RecordOrder(store, paid, screens);
  };
  // The store directory (the current one) gains files per node and per day, and every
  // visit looks names up in it: its listing is handed from one visit to the next instead of
  // being read by each.
  paxly::ProgramDirectoryListings().ShareBetweenRuns(".");
  paxly::StoreHooks hooks;
  paxly::PlugCheckoutInto(hooks, payment, checkout);
  hooks.redeem_code = paxly::RedeemCode;
  return paxly::RunDoor(argc, argv, hooks);
}
