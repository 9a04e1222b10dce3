/*
 * Runs small shell scripts as the delivery command and checks the status, the timeout and the
 * captured output for several ways such a command can end.
 */
#include "door/store/post_command.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The delivery command's ends: what it is told, what it says, and how long it may take.
TEST(RunPostCommand, EndsAndOutputOfTheCommand) {
  testing::TempDir dir;
  VisitPostings postings;
  // The notice flag stays false although its path is filled in below, so PAXLY_NOTICE must be
  // unset and the first script prints "none" for it.
  postings.receipt = true;
  postings.files = {dir.path() / "wc" / "receipt.2", dir.path() / "wc" / "lastchg.2",
                    dir.path() / "batch2.bat"};
  postings.node = "2";
  postings.caller = "JOHN O'CALLER";
  postings.notice_to = "SYSOP";
  const Environment env = PostCommandEnvironment({{"PATH", "/usr/bin:/bin"}}, postings);
  struct Case {
    const char* name;
    const char* script;  // null: no such program
    bool succeeded;
    bool timed_out;
    std::vector<std::string> output;  // empty: not looked at
  };
  // The flood is 200000 lines of 11 bytes, about 2.2 MB and far more than a pipe holds, so it can
  // finish only if the output is drained past the 20 lines kept. The hanging script ignores
  // SIGTERM, so SIGKILL has to end it.
  const Case cases[] = {
      {"delivered", "echo \"$PAXLY_CALLER|$PAXLY_NODE|$PAXLY_NOTICE_TO|${PAXLY_NOTICE-none}\"\n"
                    "echo \"$PAXLY_RECEIPT\" >&2; read line || echo no input",
       true, false,
       {"JOHN O'CALLER|2|SYSOP|none", (dir.path() / "wc" / "receipt.2").string(), "no input"}},
      {"fails", "echo 'no route to the mail host'\nexit 3", false, false,
       {"no route to the mail host"}},
      {"hangs and ignores SIGTERM", "trap '' TERM\nsleep 60 &\nwait\nwait", false, true, {}},
      {"floods its output", "yes 'flood line' | head -n 200000",
       true, false, std::vector<std::string>(kMaxPostOutputLines, "flood line")},
      {"missing", nullptr, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path program = dir.path() / "post";
    // Clears the previous case's script, so that "missing" really finds no program.
    fs::remove(program);
    if (c.script) {
      std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
      fs::permissions(program, fs::perms::owner_all);
    }
    const auto start = std::chrono::steady_clock::now();
    const PostCommandRun run = RunPostCommand(program.string(), env, 500ms, nullptr);
    // Far above the 500 ms limit but well below the script's sleep of 60 seconds, so waiting that
    // sleep out fails the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(run.status.Succeeded(), c.succeeded) << run.status.exit_code << " "
                                                   << run.status.signal << " " << run.status.error;
    EXPECT_EQ(run.timed_out, c.timed_out);
    EXPECT_EQ(run.status.started, c.script != nullptr) << run.status.error;
    if (!c.output.empty()) {
      EXPECT_EQ(run.output, c.output);
    }
    EXPECT_LE(run.output.size(), kMaxPostOutputLines);
  }
}

}  // namespace
}  // namespace paxly
