// Benchmark, not a test: TCP segments per main-menu redraw, with TCP_NODELAY set and cleared
// on the socket the BBS hands over.
//
// A BBS may hand the door a socket with TCP_NODELAY set; each send is then its own segment,
// so what counts is how many sends a screen takes. The real paxly on the demo store (without
// MAIN.HLP) runs with the caller on a loopback TCP connection whose door end has TCP_NODELAY
// set, then cleared; the caller presses "?" (a full redraw of the menu) `samples` times. The
// segments that carried data are read from the door end's TCP_INFO (tcpi_data_segs_out)
// before and after each redraw. At the end the door's socket is looked at again: its
// TCP_NODELAY must be as the BBS set it.
//
//   bench_line_packets [samples]   (default 10, about 2 s each)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bench/demo_visit.h"

namespace {

using namespace paxly::bench;

void OneSetting(bool nodelay, int samples) {
  TempDir dir("paxly-bench-packets-");
  WriteBenchStore(dir.Path());
  std::filesystem::remove(dir.Path() / "MAIN.HLP");
  Visit visit(dir.Path());
  VisitOptions options = DoorOptions(PAXLY_PATH, dir.Path());
  options.line = LineKind::kTcpLoopback;
  options.tcp_nodelay = nodelay ? 1 : 0;
  visit.Start(options);
  ToMainMenu(visit);
  std::vector<std::uint64_t> segments;
  std::size_t bytes = 0;
  for (int i = 0; i < samples; ++i) {
    const std::uint64_t before = visit.DoorSocket().data_segments_out;
    const std::size_t from = visit.CallerBytes().size();
    visit.Send("?");
    WaitMenuReady(visit, from);
    segments.push_back(visit.DoorSocket().data_segments_out - before);
    bytes = visit.CallerBytes().size() - from;
  }
  visit.Send("Q");
  visit.WaitExit();
  const bool kept = visit.DoorSocket().nodelay == nodelay;
  std::sort(segments.begin(), segments.end());
  std::printf("TCP_NODELAY %s: %zu bytes per redraw in a median of %llu segments (%llu-%llu), "
              "%d samples; after the visit TCP_NODELAY is %s\n",
              nodelay ? "on " : "off", bytes,
              static_cast<unsigned long long>(segments[segments.size() / 2]),
              static_cast<unsigned long long>(segments.front()),
              static_cast<unsigned long long>(segments.back()), samples,
              kept ? "as the BBS set it" : "CHANGED");
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    OneSetting(true, samples);
    OneSetting(false, samples);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_line_packets: " << e.what() << "\n";
    return 1;
  }
}
