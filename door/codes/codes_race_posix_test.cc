// Many nodes redeeming from one list at the same moment, each a process of its own with the
// door's real clock: every code is asked for by two of them.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/dos_path.h"
#include "common/test_temp_dir.h"
#include "door/codes/code_lists.h"
#include "door/codes/code_records.h"
#include "door/codes/list_lock_reporter.h"
#include "door/record/record_fixture.h"
#include "door/screen/calendar.h"
#include "door/screen/door_services.h"
#include "door/screen/screen.h"
#include "door/store/store.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/fake_line.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 32;
constexpr int kCodes = 1000;
constexpr int kAskers = 2;  // nodes asking for each code
constexpr int kGroups = kNodes / kAskers;

std::string CodeName(int n) {
  char name[8];
  std::snprintf(name, sizeof name, "C%04d", n);
  return name;
}

using testing::ReadFile;

// Every value of the lines that start with `label`, in order.
std::vector<std::string> ValuesOf(const std::string& text, const std::string& label) {
  std::vector<std::string> values;
  for (std::size_t at = text.find(label); at != std::string::npos;
       at = text.find(label, at + 1)) {
    const std::size_t begin = at + label.size();
    values.push_back(text.substr(begin, text.find("\r\n", begin) - begin));
  }
  return values;
}

// One node's door on a remote caller who redeems the codes of its group one after another;
// the codes it got go to "got.<node>". Returns the exit status for the parent.
int RunNode(const fs::path& dir, int node, int group) {
  try {
    const std::string id = std::to_string(node + 1);
    CallerInfo caller;
    caller.UserName = "CALLER " + id;
    caller.FirstName = "CALLER";
    caller.ConnectSpeed = 9600;
    caller.Ansi = true;
    LocalScreen local;
    FakeConsole console(true);
    SystemClock clock;
    FakeLine line;
    DoorIo io(caller, local, console, clock, &line, Environment{{"PAXLY_DRIVE_C", dir.string()}},
              nullptr, dir);
    Calendar calendar(clock);
    Screen screen(io, calendar);
    DoorServices services(screen, calendar, id);
    StoreParts parts(io, screen, services, calendar);
    StoreState& state = parts.state;
    state.NodeId = id;
    state.LocalVisit = true;  // no node files: the race is over the list and the logs
    StoreRecords& records = parts.records;
    records.system = SystemConfig::Defaults();
    records.system.WildcatHome = "C:\\WC\\";
    records.preferences.CurrencySign = "$";
    records.codes.CodeOffered[ListIndex(CodeList::kTabs10)] = true;
    records.codes.CodeLevel[ListIndex(CodeList::kTabs10)] = "NONE";
    Store& store = parts.store;

    ListLockReporter reporter(io, services);
    const ListAccess access{dir, id, reporter, parts.wait_clock};
    std::ofstream got(dir / ("got." + id), std::ios::binary);
    for (int n = group; n < kCodes; n += kGroups) {
      Redemption r;
      r.kind = 'T';
      r.code = CodeName(n);
      if (!TryLists(access, records.codes, r,
                    [&](const Redemption& matched) { LogCode(store, matched); })) {
        continue;
      }
      ApplyCode(store, r);
      got << r.code << "\n";
    }
    got.close();
    return got ? 0 : 3;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "node %d: %s\n", node + 1, error.what());
    return 2;
  } catch (...) {
    return 4;
  }
}

TEST(CodesRaceTest, TwoNodesAskingForEachCodeGiveExactlyOneAcceptance) {
  testing::TempDir dir;
  fs::create_directories(dir / "wc");
  {
    std::ofstream list(dir / "TABS10.LST", std::ios::binary);
    for (int n = 0; n < kCodes; ++n) list << CodeName(n) << "\r\n";
  }
  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(RunNode(dir.path(), node, node % kGroups));
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  // Each code went to exactly one of the two nodes that asked for it.
  std::map<std::string, int> accepted;
  std::map<int, std::multiset<std::string>> by_node;
  for (int node = 0; node < kNodes; ++node) {
    std::istringstream got(ReadFile(dir / ("got." + std::to_string(node + 1))));
    for (std::string code; std::getline(got, code);) {
      ++accepted[code];
      by_node[node + 1].insert(code);
    }
  }
  ASSERT_EQ(static_cast<std::size_t>(kCodes), accepted.size());
  for (const auto& [code, times] : accepted) EXPECT_EQ(1, times) << code;
  EXPECT_EQ("", ReadFile(dir / "TABS10.LST"));
  for (int node = 1; node <= kNodes; ++node) {
    EXPECT_FALSE(fs::exists(dir / ("work" + std::to_string(node) + ".$$$")));
  }

  // One block per acceptance in the shared code log; the lines written back by the rewrites
  // are 999 down to 0, each once, so no rewrite lost or doubled a line of another ("numbers
  // left" counts one fewer: a list usually ends with an empty line).
  const std::string log = ReadFile(FindInDirectory(dir.path(), "TABS.LOG"));
  const std::vector<std::string> logged = ValuesOf(log, "Number Redeemed......: ");
  EXPECT_EQ(static_cast<std::size_t>(kCodes), logged.size());
  EXPECT_EQ(static_cast<std::size_t>(kCodes), std::set<std::string>(logged.begin(), logged.end()).size());
  std::multiset<int> left;
  for (const std::string& value : ValuesOf(log, "Numbers left.........: ")) {
    left.insert(std::stoi(value));
  }
  std::multiset<int> expected_left;
  for (int n = 0; n < kCodes; ++n) expected_left.insert(n - 1);
  EXPECT_EQ(expected_left, left);
  // A block is whole: as many separators as twice the blocks.
  EXPECT_EQ(2 * logged.size(), ValuesOf(log, "[=====").size());

  // Each node's notice and receipt hold one block for each code it got, and only those.
  for (const auto& [node, codes] : by_node) {
    const std::string id = std::to_string(node);
    const std::vector<std::string> noticed =
        ValuesOf(ReadFile(dir / "wc" / ("lastchg." + id)), "Number redeemed......: ");
    EXPECT_EQ(codes, std::multiset<std::string>(noticed.begin(), noticed.end())) << id;
    const std::vector<std::string> receipted =
        ValuesOf(ReadFile(dir / "wc" / ("receipt." + id)), "ACCESS code--> ");
    EXPECT_EQ(codes, std::multiset<std::string>(receipted.begin(), receipted.end())) << id;
  }
}

// Two stores whose TABS10.LST links to one list in a folder they share, readable by the
// BBS's group: both doors take codes from that list, each code goes to one of them, and the
// links, the list's mode and the shared folder's contents stay as they were.
TEST(CodesRaceTest, TwoStoresTakingCodesFromOneLinkedListKeepTheLinks) {
  testing::TempDir root;
  const fs::path shared = root / "shared";
  const fs::path list = shared / "tabs10.lst";
  fs::create_directories(shared);
  {
    std::ofstream out(list, std::ios::binary);
    for (int n = 0; n < kCodes; ++n) out << CodeName(n) << "\r\n";
  }
  fs::permissions(list, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::array<fs::path, 2> stores = {root / "store1", root / "store2"};
  for (const fs::path& store : stores) {
    fs::create_directories(store / "wc");
    fs::create_symlink("../shared/tabs10.lst", store / "TABS10.LST");
  }
  std::vector<pid_t> nodes;
  for (int node = 0; node < 2; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(RunNode(stores[static_cast<std::size_t>(node)], node, 0));
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  std::multiset<std::string> accepted;
  for (int node = 0; node < 2; ++node) {
    std::istringstream got(
        ReadFile(stores[static_cast<std::size_t>(node)] / ("got." + std::to_string(node + 1))));
    for (std::string code; std::getline(got, code);) accepted.insert(code);
  }
  std::multiset<std::string> asked;
  std::string left;
  for (int n = 0; n < kCodes; ++n) {
    if (n % kGroups == 0) {
      asked.insert(CodeName(n));
    } else {
      left += CodeName(n) + "\r\n";
    }
  }
  EXPECT_EQ(asked, accepted);  // each asked code once, to one of the two
  EXPECT_EQ(left, ReadFile(list));
  for (const fs::path& store : stores) EXPECT_TRUE(fs::is_symlink(store / "TABS10.LST")) << store;
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(list).permissions());
  EXPECT_EQ(1, std::distance(fs::directory_iterator(shared), fs::directory_iterator{}));
}

}  // namespace
}  // namespace paxly
