// paxly, the door: `paxly door.cfg [/L | irq]`, with WCNODEID set to the node's id.
#include "door/store/run_door.h"

int main(int argc, char** argv) { return paxly::RunDoor(argc, argv); }
