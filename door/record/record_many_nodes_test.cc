// Sixteen nodes recording orders at once into one door directory, each a record_driver
// process: every block of the shared files must arrive whole, none lost, and the ATS
// records of the day must be numbered 1, 2, 3 ... in one file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/test_temp_dir.h"
#include "door/record/record_fixture.h"
#include "platform/process.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

constexpr int kNodes = 16;
constexpr int kOrdersPerNode = 4;  // odd ones by card (SYSOP.CHG), even ones by check (ATS)
const std::string kRule =
    "[=========================================================================]";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without its CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

class ManyNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::thread> nodes;
    std::vector<ProcessStatus> status(kNodes);
    for (int n = 1; n <= kNodes; ++n) {
      nodes.emplace_back([this, n, &status] {
        status[static_cast<std::size_t>(n - 1)] =
            RunProgram({RECORD_DRIVER_PATH, dir_.path().string(), std::to_string(n),
                        std::to_string(kOrdersPerNode)},
                       -1, {});
      });
    }
    for (std::thread& t : nodes) t.join();
    for (int n = 1; n <= kNodes; ++n) {
      const ProcessStatus& s = status[static_cast<std::size_t>(n - 1)];
      ASSERT_TRUE(s.Succeeded()) << "node " << n << ": " << s.error << " exit " << s.exit_code;
    }
  }
  std::string Read(const std::string& name) const { return ReadFile(dir_.path() / name); }

  testing::TempDir dir_;
};

TEST_F(ManyNodes, EveryBlockWholeNoneLostAndAtsRecordsNumberedInOrder) {
  // PAXLY.LOG: blocks lie end to end, each beginning with two empty lines, the rule and the
  // title and ending with the rule; each names one caller, and every block of a card order
  // (or of a check order) has the same length, which a block mixed with another's lines
  // would not.
  const std::vector<std::string> log = SplitLines(Read("PAXLY.LOG"));
  const std::size_t orders = kNodes * kOrdersPerNode;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 3 < log.size(); ++i) {
    if (log[i].empty() && log[i + 1].empty() && log[i + 2] == kRule &&
        log[i + 3].find("Paxly V. 4.05 LOG FILE") != std::string::npos) {
      starts.push_back(i);
    }
  }
  ASSERT_EQ(starts.size(), orders);
  EXPECT_EQ(starts[0], 0u);
  starts.push_back(log.size());
  std::map<std::string, int> callers;
  std::map<bool, std::set<std::size_t>> lengths;  // by card order
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const std::size_t from = starts[b], to = starts[b + 1];
    EXPECT_EQ(log[to - 1], kRule) << "block at line " << from;
    int named = 0;
    bool card = false;
    for (std::size_t k = from; k < to; ++k) {
      if (log[k].starts_with("Caller......: ")) {
        ++named;
        ++callers[log[k]];
      }
      if (log[k].starts_with("Card Number.: ")) card = true;
    }
    EXPECT_EQ(named, 1) << "block at line " << from;
    lengths[card].insert(to - from);
  }
  EXPECT_EQ(lengths[true].size(), 1u);
  EXPECT_EQ(lengths[false].size(), 1u);
  EXPECT_EQ(callers.size(), static_cast<std::size_t>(kNodes));
  for (const auto& [caller, count] : callers) EXPECT_EQ(count, kOrdersPerNode) << caller;

  // SYSOP.CHG: one 25-field record per card order, every payer once.
  std::set<std::string> card_payers;
  for (const std::string& line : SplitLines(Read("SYSOP.CHG"))) {
    const std::vector<std::string> fields = SplitCsv(line);
    ASSERT_EQ(fields.size(), 25u) << line;
    EXPECT_TRUE(card_payers.insert(fields[6]).second) << fields[6];
  }
  EXPECT_EQ(card_payers.size(), orders / 2);

  // The day's ATS file: one 31-field record per check order, numbered 1..N in file order.
  std::vector<fs::path> ats_files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_.path())) {
    if (e.path().extension() == ".ATS") ats_files.push_back(e.path());
  }
  ASSERT_EQ(ats_files.size(), 1u);
  std::set<std::string> check_payers;
  int expected_number = 1;
  for (const std::string& line : SplitLines(ReadFile(ats_files[0]))) {
    const std::vector<std::string> fields = SplitCsv(line);
    ASSERT_EQ(fields.size(), 31u) << line;
    EXPECT_EQ(fields[3], std::to_string(expected_number++));
    EXPECT_TRUE(check_payers.insert(fields[7]).second) << fields[7];
  }
  EXPECT_EQ(check_payers.size(), orders / 2);
  EXPECT_TRUE(Read("ATS.SEQ").ends_with("\r\n1\r\n"));

  // Each node's receipt and notice: one whole block per order.
  for (int n = 1; n <= kNodes; ++n) {
    const std::string node = std::to_string(n);
    const std::vector<std::string> receipt = SplitLines(ReadFile(dir_.path() / "WC" / ("receipt." + node)));
    EXPECT_EQ(std::count(receipt.begin(), receipt.end(), "Caller......: NODE " + node + " CALLER"),
              kOrdersPerNode);
    EXPECT_EQ(std::count(receipt.begin(), receipt.end(), "Sample BBS"), kOrdersPerNode);
    const std::vector<std::string> notice = SplitLines(ReadFile(dir_.path() / "WC" / ("lastchg." + node)));
    EXPECT_EQ(std::count_if(notice.begin(), notice.end(),
                            [](const std::string& l) { return l.starts_with("Transaction.: "); }),
              kOrdersPerNode);
  }
}

}  // namespace
}  // namespace paxly
