#pragma once
// The door on the demo store (tools/demo_store.h), as every benchmark here starts it: a remote
// caller "JOHN CALLER" on the line, node 1, the demo's Wildcat home in the door directory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_visit.h"

namespace paxly::bench {

// Writes the demo store for a remote caller into `dir`.
void WriteBenchStore(const std::filesystem::path& dir);

// Replaces category `letter`'s items with `count` plain items described "Bench item NNNNN"
// (the number in five digits), written one by one with the item file writer.
void WriteBenchItems(const std::filesystem::path& dir, char letter, int count);
// The description of item number `number` written by WriteBenchItems.
std::string BenchItemText(int number);

// How to start `paxly` on the store in `dir` (behind `wrapper`, if any).
VisitOptions DoorOptions(const std::filesystem::path& paxly, const std::filesystem::path& dir,
                         std::vector<std::string> wrapper = {});

// From the start of the visit to the main menu, ready for a key: the about box and the
// greeting each take a key.
void ToMainMenu(Visit& visit);

// Waits until the main menu drawn after offset `from` of the caller's bytes is ready for a
// key: its prompt has arrived and the line has fallen quiet.
void WaitMenuReady(Visit& visit, std::size_t from);

// The seconds between two moments.
double Seconds(Clock::time_point from, Clock::time_point to);

}  // namespace paxly::bench
