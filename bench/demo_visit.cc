#include "bench/demo_visit.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "common/item_files.h"
#include "common/shared_file.h"
#include "tools/demo_store.h"

namespace paxly::bench {
namespace {

// The menu's prompt "Pick One " + the caller's first name + " ", sent as one text.
constexpr const char* kMenuPrompt = "Pick One JOHN ";
// Long enough that a door still drawing would have sent more; the menu itself has no pause
// after its prompt.
constexpr Millis kQuiet{250};

}  // namespace

std::string BenchItemText(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "Bench item %05d", number);
  return text;
}

void WriteBenchItems(const std::filesystem::path& dir, char letter, int count) {
  // Without this, items of a longer old file could remain past `count`.
  std::filesystem::remove(dir / ItemFileName(letter));
  SilentFileProblemReporter reporter;
  SystemWaitClock clock;
  ItemFiles files(dir, reporter, clock);
  for (int p = 0; p < count; ++p) {
    // Positions count from 0, descriptions from 1: position 0 is "Bench item 00001". Costs run
    // from 1 to 100 and start over at position 100.
    ItemRecord item = ItemRecord::New(p);
    item.Description = BenchItemText(p + 1);
    item.ItemCost = 1 + p % 100;
    item.MaxQuantity = 1;
    files.WriteItem(letter, p, item);
  }
}

void WriteBenchStore(const std::filesystem::path& dir) {
  DemoStoreOptions demo;
  demo.caller_name = "JOHN CALLER";
  demo.com_port = 1;
  WriteDemoStore(dir, demo);
}

VisitOptions DoorOptions(const std::filesystem::path& paxly, const std::filesystem::path& dir,
                         std::vector<std::string> wrapper) {
  VisitOptions o;
  // Another build's door on the same benchmark, for a "before" figure.
  const char* other = std::getenv("PAXLY_BENCH_DOOR");
  o.program = other != nullptr && *other != '\0' ? std::filesystem::path(other) : paxly;
  o.args = {"door.cfg"};
  o.wrapper = std::move(wrapper);
  o.env = {{"WCNODEID", "1"}, {"PAXLY_DRIVE_C", dir.string()}};
  return o;
}

void ToMainMenu(Visit& visit) {
  visit.WaitForText("Press [Any Key] to continue!");
  visit.Send(" ");
  visit.WaitForText("Welcome to the Paxly demo store!");
  // Taken before the key is sent, so only a prompt that arrives afterwards counts.
  const std::size_t from = visit.CallerBytes().size();
  visit.Send(" ");
  WaitMenuReady(visit, from);
}

void WaitMenuReady(Visit& visit, std::size_t from) {
  visit.WaitForBytes(kMenuPrompt, from);
  visit.Settle(kQuiet);
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace paxly::bench
