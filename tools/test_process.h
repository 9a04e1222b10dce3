#pragma once
// Test helper: two programs joined by a socketpair, each with its end as standard input and
// output, as the door joins the protocol driver to the caller. Used by the transfer tests.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace paxly::testing {

struct ProgramCall {
  std::vector<std::string> argv;     // argv[0] is looked up on PATH when it has no "/"
  std::filesystem::path directory;   // working directory
};

struct PairResult {
  std::optional<int> first_status;   // exit status, or nothing when it had to be killed
  std::optional<int> second_status;
};

// Runs both programs at once, waits up to `deadline` for both to end, kills what is left.
PairResult RunJoined(const ProgramCall& first, const ProgramCall& second,
                     std::chrono::milliseconds deadline);

}  // namespace paxly::testing
