// Several processes redeeming from one list at the same moment.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "common/number_list.h"
#include "common/test_temp_dir.h"

namespace paxly {
namespace {

class SilentReporter : public FileProblemReporter {
 public:
  void OnLockRetry(int) override {}
  void OnLockRetryEnd(int) override {}
  void FatalFileError(const std::string&) override {}
};

// Each child takes its own code and then races the others for one shared code; the exit
// status says what it got: bit 0 its own code, bit 1 the shared one.
int RedeemInChild(const std::filesystem::path& list, int child) {
  SilentReporter reporter;
  SystemWaitClock clock;
  int got = 0;
  const std::filesystem::path temp =
      list.parent_path() / ("work" + std::to_string(child) + ".$$$");
  if (TakeCodeFromList(list, "OWN" + std::to_string(child), temp, reporter, clock)) got |= 1;
  if (TakeCodeFromList(list, "SHARED", temp, reporter, clock)) got |= 2;
  return got;
}

TEST(NumberListProcessTest, NodesRedeemingAtOnceNeitherShareACodeNorUndoARemoval) {
  constexpr int kChildren = 8;
  testing::TempDir dir;
  const std::filesystem::path list = dir / "PRIVATE1.LST";
  {
    std::ofstream out(list, std::ios::binary);
    out << "SHARED\r\n";
    for (int i = 0; i < kChildren; ++i) out << "OWN" << i << "\r\nKEEP" << i << "\r\n";
  }
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(RedeemInChild(list, i));
    children.push_back(pid);
  }
  int shared_winners = 0;
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status) & 1) << "a child lost its own code";
    if (WEXITSTATUS(status) & 2) ++shared_winners;
  }
  EXPECT_EQ(1, shared_winners);

  std::ifstream in(list, std::ios::binary);
  const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string expected;
  for (int i = 0; i < kChildren; ++i) expected += "KEEP" + std::to_string(i) + "\r\n";
  EXPECT_EQ(expected, rest);
}

}  // namespace
}  // namespace paxly
