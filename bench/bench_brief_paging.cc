// Benchmark, not a test: what the brief view's pages and CountItems cost in reads, in a
// category of 30 items and in one of 32,767 (the most an item file can hold).
//
// The real paxly on the demo store with category A replaced by plain items written with the
// item file writer. For each category size one visit opens the category (CountItems and the
// display type menu), picks the brief view, shows page 1, page 2 and, for the large category,
// the last full page and the last page (reached with "M" sent in batches). Every measured step
// is one key; around it the door's read calls and bytes are taken from /proc/<pid>/io (all
// descriptors: the key from the socket is in there too). When strace is installed, a second
// visit runs under strace and the same steps are split by descriptor: opens and reads of
// ITEMS_A.DAT, and every other read.
//
//   bench_brief_paging [--no-strace]

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

#include "bench/demo_visit.h"
#include "bench/proc_stats.h"
#include "bench/strace_log.h"

namespace {

using namespace paxly::bench;

constexpr int kPageItems = 15;
// Keys in flight at once while skipping pages: well inside the door's 1024-byte ring.
constexpr int kSkipBatch = 100;
constexpr Millis kQuiet{250};
constexpr const char* kStraceCalls =
    "trace=read,pread64,readv,preadv,recvfrom,recvmsg,openat,close,fstat,newfstatat,lseek,"
    "getdents64,statx";

struct Step {
  std::string label;
  std::string key;  // measured keys are sent alone and in lower case, skipping keys as "M"
  IoCounters io;
};

int Pages(int items) { return (items + kPageItems - 1) / kPageItems; }
int LastOnPage(int page, int items) { return std::min(page * kPageItems, items); }

class PagingVisit {
 public:
  PagingVisit(Visit& visit, bool measure_io) : visit_(visit), measure_io_(measure_io) {}

  // One key, then waits for `text` and for quiet.
  void Measure(const std::string& label, const std::string& key, const std::string& text) {
    const IoCounters before = measure_io_ ? ReadIo(visit_.Pid()) : IoCounters{};
    Press(key, text);
    const IoCounters after = measure_io_ ? ReadIo(visit_.Pid()) : IoCounters{};
    steps_.push_back({label, key, after - before});
  }

  void Press(const std::string& key, const std::string& text) {
    const std::size_t from = visit_.CallerBytes().size();
    visit_.Send(key);
    visit_.WaitForBytes(text, from);
    visit_.Settle(kQuiet);
  }

  // From page `from_page` to page `to_page` with "M" keys sent in batches.
  void Skip(int from_page, int to_page, int items) {
    for (int page = from_page; page < to_page;) {
      const int n = std::min(kSkipBatch, to_page - page);
      page += n;
      const std::size_t from = visit_.CallerBytes().size();
      visit_.Send(std::string(static_cast<std::size_t>(n), 'M'));
      visit_.WaitForBytes(BenchItemText(LastOnPage(page, items)), from);
    }
    visit_.Settle(kQuiet);
  }

  const std::vector<Step>& Steps() const { return steps_; }

 private:
  Visit& visit_;
  bool measure_io_;
  std::vector<Step> steps_;
};

bool IsRead(const Syscall& c) {
  return c.name == "read" || c.name == "pread64" || c.name == "readv" || c.name == "preadv" ||
         c.name == "recvfrom" || c.name == "recvmsg";
}

// The calls of one key, counted by name and by descriptor, and the bytes read.
std::string Breakdown(const Segment& segment) {
  std::map<std::string, long> counts;
  std::uint64_t item_bytes = 0;
  std::uint64_t other_bytes = 0;
  for (const Syscall& c : segment.calls) {
    const bool item_file =
        c.target.find("ITEMS_A.DAT") != std::string::npos ||
        (c.name == "openat" && c.text.find("ITEMS_A.DAT") != std::string::npos);
    const std::string where = item_file  ? "ITEMS_A.DAT"
                              : !IsRead(c) ? "elsewhere"
                              : c.target.empty() ? "-"
                                                 : c.target;
    ++counts[c.name + " " + where];
    if (IsRead(c) && c.result > 0) {
      (item_file ? item_bytes : other_bytes) += static_cast<std::uint64_t>(c.result);
    }
  }
  char line[160];
  std::snprintf(line, sizeof line,
                "        bytes read: ITEMS_A.DAT %llu, elsewhere %llu (+1 for the key read)\n",
                static_cast<unsigned long long>(item_bytes),
                static_cast<unsigned long long>(other_bytes));
  std::string text = line;
  for (const auto& [what, n] : counts) text += "        " + std::to_string(n) + " x " + what + "\n";
  return text;
}

// Adds to each step's label the breakdown of its key's calls in the strace log.
void AddBreakdowns(const std::filesystem::path& log, std::vector<Step>& steps) {
  const std::vector<Segment> segments = SplitAtKeys(ReadStraceLog(log.string()), 3);
  std::size_t s = 0;
  for (Step& step : steps) {
    while (s < segments.size() && segments[s].key != step.key) ++s;
    if (s == segments.size()) throw std::runtime_error("key \"" + step.key + "\" not in the log");
    step.label += "\n" + Breakdown(segments[s++]);
  }
}

// One visit: the category, the brief view, its first pages and (for a large category) its
// last ones; under strace when `traced`, else with /proc/<pid>/io around each key.
std::vector<Step> RunVisit(int items, bool traced) {
  TempDir dir("paxly-bench-paging-");
  WriteBenchStore(dir.Path());
  WriteBenchItems(dir.Path(), 'A', items);
  const std::filesystem::path log = dir.Path() / "strace.log";
  std::vector<std::string> wrapper;
  if (traced) wrapper = {"strace", "-o", log.string(), "-y", "-e", kStraceCalls};
  Visit visit(dir.Path());
  visit.Start(DoorOptions(PAXLY_PATH, dir.Path(), wrapper));
  ToMainMenu(visit);
  PagingVisit v(visit, !traced);
  const int pages = Pages(items);
  v.Measure("open the category (CountItems, display type menu)", "a", "rief descriptions");
  v.Measure("brief view chosen (CATEGORY.HLP shown)", "b", "Brief shows fifteen items");
  v.Measure("page 1 (after the help's any-key)", " ", BenchItemText(LastOnPage(1, items)));
  if (pages >= 2) {
    v.Measure("page 2" + std::string(pages == 2 ? " (the last)" : ""), "m",
              BenchItemText(LastOnPage(2, items)));
  }
  if (pages >= 4) {
    v.Skip(2, pages - 2, items);
    v.Measure("page " + std::to_string(pages - 1) + " (the last full page)", "m",
              BenchItemText(LastOnPage(pages - 1, items)));
    v.Measure("page " + std::to_string(pages) + " (the last, " +
                  std::to_string(items - (pages - 1) * kPageItems) + " items)",
              "m", BenchItemText(items));
  }
  std::vector<Step> steps = v.Steps();
  const std::size_t from = visit.CallerBytes().size();
  visit.Send("q");
  WaitMenuReady(visit, from);
  visit.Send("Q");
  visit.WaitExit();
  if (traced) AddBreakdowns(log, steps);  // before the directory goes away
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  const bool use_strace =
      !(argc > 1 && std::strcmp(argv[1], "--no-strace") == 0) && HaveProgram("strace");
  try {
    for (int items : {30, 32767}) {
      std::printf("category of %d items (%d pages), reads from /proc/<pid>/io per key:\n", items,
                  Pages(items));
      for (const Step& s : RunVisit(items, false)) {
        std::printf("  %-52s %4llu read calls, %7llu bytes\n", s.label.c_str(),
                    static_cast<unsigned long long>(s.io.syscr),
                    static_cast<unsigned long long>(s.io.rchar));
      }
      if (!use_strace) continue;
      std::printf("category of %d items, the same keys under strace, calls by descriptor:\n",
                  items);
      for (const Step& s : RunVisit(items, true)) {
        std::printf("  %s", s.label.c_str());
      }
    }
    if (!use_strace) std::printf("(strace not found: the per-descriptor split was skipped)\n");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bench_brief_paging: " << e.what() << "\n";
    return 1;
  }
}
