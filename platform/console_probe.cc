// A small program for the console back-end's end-to-end test: shows a known screen through
// OpenConsole, then for each local key writes its PC-form bytes as numbers on row 2 and shows
// the screen again; "q" ends it after writing "bye" on row 5. With no terminal it says
// "headless" on standard error and ends.

#include <chrono>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/local_screen.h"

int main() {
  using namespace paxly;
  using namespace std::chrono_literals;
  ConsoleRequest local;
  local.local_visit = true;
  auto console = OpenConsole(CurrentEnvironment(), local);
  if (console->Headless()) {
    console->LocalMessage("headless");
    return 2;
  }
  SystemClock clock;
  LocalScreen screen;
  screen.WriteAt(1, 1, "Paxly \xC9\xCD\xBB \xB0\xB1\xB2 \xFE", 0x1E);  // yellow on blue
  screen.WriteAt(1, 3, "blink", 0x8C);                               // blinking light red
  screen.WriteAt(1, 25, " status ", 0x70);
  screen.SetWindow(1, 23);
  screen.MoveCursor(1, 2);
  console->Present(screen);
  std::string keys = "keys:";
  const MonoTime give_up = clock.Monotonic() + 30000ms;
  while (clock.Monotonic() < give_up) {
    clock.WaitForInput(nullptr, *console, give_up);
    int key = console->ReadKey();
    if (key < 0) continue;
    if (key == 'q') break;
    keys += " " + std::to_string(key);
    screen.WriteAt(1, 2, keys, 0x07);
    console->Present(screen);
  }
  screen.WriteAt(1, 5, "bye", 0x0F);
  console->Present(screen);
  return 0;
}
