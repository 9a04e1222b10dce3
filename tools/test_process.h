#pragma once
// Test helper: two programs joined by a socketpair, each with its end as standard input and
// output, as the door joins the protocol driver to the caller. Used by the transfer tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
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

// One end of a socketpair held by the test, the other handed to programs.
struct SocketEnds {
  int ours = -1;
  int theirs = -1;
};
SocketEnds MakeSocketPair();
// A pseudo-terminal: `ours` the master (the caller's side), `theirs` the slave (the line a
// board hands the door); both ends empty on failure.
SocketEnds MakePseudoTerminal();
void CloseDescriptor(int& fd);

// Starts a program with `fd` as its standard input and output, standard error discarded
// (or `fd` too, as under a board's standard-I/O mode), `environment` added to ours. Returns
// its process id (or -1).
enum class ErrorOutput { kDiscarded, kSameAsOutput };
int StartProgram(const ProgramCall& call, int fd,
                 const std::map<std::string, std::string>& environment = {},
                 ErrorOutput error_output = ErrorOutput::kDiscarded);
// Runs `call` behind a telnet end on `line_fd`, as a telnet client in binary mode relays a
// transfer program: from the line, telnet commands are removed and doubled 0xFF undoubled;
// to the line, 0xFF is doubled. Its exit status once it ends within `deadline`; killed and
// nothing otherwise.
std::optional<int> RunBehindTelnet(const ProgramCall& call, int line_fd,
                                   std::chrono::milliseconds deadline);
// Its exit status once it ends within `deadline`; killed and nothing otherwise.
std::optional<int> WaitProgram(int pid, std::chrono::milliseconds deadline);

// Reads from `fd` into `seen` until `text` occurs in it after `from`; false at the deadline
// or at the end of the stream.
bool ReadUntil(int fd, std::string& seen, std::string_view text, std::size_t from,
               std::chrono::milliseconds deadline);
void WriteText(int fd, std::string_view text);
// Reads into `seen` until the other side closes; false at the deadline.
bool ReadToEnd(int fd, std::string& seen, std::chrono::milliseconds deadline);

// Stands between two programs as a board stands between the door and the caller: what
// arrives on `door_fd` is passed through `door_to_caller` and written to `caller_fd`, what
// arrives on `caller_fd` goes to `door_fd` unchanged. Returns once either side has closed
// (the other is then shut down too) or at the deadline.
void Relay(int door_fd, int caller_fd,
           const std::function<std::string(std::string_view)>& door_to_caller,
           std::chrono::milliseconds deadline);

}  // namespace paxly::testing
