/*
 * Hands what a visit left to the sysop's delivery program and settles the files by its outcome.
 * PostingsOf copies what is needed out of the store while the visit still exists. DeliverPostings
 * later builds the environment, runs the program under a time limit and shows its output on the
 * console. Exit status 0 removes the files and any other end moves them away, so the next visit
 * does not append to them.
 */
#include "door/store/post_command.h"

#include <system_error>

#include "common/file_io_error.h"
#include "door/link/caller_io.h"
#include "door/screen/door_services.h"
#include "door/screen/text_utils.h"
#include "door/store/store.h"
#include "platform/child_process.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

// Splits the command's output into lines as it arrives, keeping the first ones.
class OutputLines {
 public:
  // A line may arrive split over several pieces; partial_ carries it over, so "no ro" and then
  // "ute" with a line feed give one line. Characters beyond the 200th are dropped until the next
  // line feed. The cast to unsigned keeps bytes from 0x80 up, which a signed char would make
  // negative and turn into blanks.
  void Add(std::string_view piece) {
    for (char c : piece) {
      if (c == '\n') {
        Keep();
      } else if (c != '\r' && partial_.size() < kMaxPostOutputLineLength) {
        // Control characters would drive the sysop's terminal.
        partial_ += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
      }
    }
  }
  std::vector<std::string> Take() {
    if (!partial_.empty()) Keep();
    return std::move(lines_);
  }

 private:
  void Keep() {
    // Lines after the 20th are thrown away but still consumed, so the command's pipe goes on being
    // emptied.
    if (lines_.size() < kMaxPostOutputLines) lines_.push_back(partial_);
    partial_.clear();
  }
  std::vector<std::string> lines_;
  std::string partial_;
};

std::string Why(const PostCommandRun& run) {
  // The order of the tests matters: a run that timed out also carries a signal, so the timeout is
  // asked first. With the limit of 30000 ms it reads "stopped after 30 seconds".
  if (!run.status.started) return run.status.error;
  if (run.timed_out) {
    return "stopped after " + std::to_string(kPostCommandLimit.count() / 1000) + " seconds";
  }
  if (run.status.signal != 0) return "ended by signal " + std::to_string(run.status.signal);
  return "exit status " + std::to_string(run.status.exit_code);
}

}  // namespace

VisitPostings PostingsOf(const Store& store) {
  const SystemConfig& system = store.records.system;
  const std::string lastchg_name = TrimRight(store.records.preferences.LastchgName);
  VisitPostings p;
  p.receipt = store.state.ReceiptWritten;
  p.notice = store.state.NoticeWritten;
  p.files = NodePostingFiles(store);
  p.door_directory = store.io.DoorDirectory();
  p.node = store.state.NodeId;
  p.caller = BatchSafeName(store.io.Caller().UserName);
  p.receipt_conference = system.ReceiptConference;
  p.notice_conference = system.LastchgConference;
  p.notice_to = lastchg_name.empty() ? UpperCase(TrimRight(system.SysopName)) : lastchg_name;
  return p;
}

Environment PostCommandEnvironment(const Environment& door_environment,
                                   const VisitPostings& p) {
  Environment env = door_environment;
  auto absolute = [](const fs::path& path) {
    return fs::absolute(path).lexically_normal().string();
  };
  // The door's own environment may already hold these two; left in place, they would tell the
  // command of a file this visit did not write.
  env.erase("PAXLY_RECEIPT");
  env.erase("PAXLY_NOTICE");
  if (p.receipt) env["PAXLY_RECEIPT"] = absolute(p.files.receipt);
  if (p.notice) env["PAXLY_NOTICE"] = absolute(p.files.notice);
  env["PAXLY_CALLER"] = p.caller;
  env["PAXLY_NODE"] = p.node;
  env["PAXLY_RECEIPT_CONFERENCE"] = p.receipt_conference;
  env["PAXLY_NOTICE_CONFERENCE"] = p.notice_conference;
  env["PAXLY_NOTICE_TO"] = p.notice_to;
  return env;
}

PostCommandRun RunPostCommand(const std::string& command, const Environment& environment,
                              std::chrono::milliseconds limit, const SignalFlags* signals) {
  ChildOptions options;
  options.own_group = true;
  // A command that asks a question reads end of file instead of waiting for an answer.
  options.null_input = true;
  options.capture_output = true;
  ChildProcess child({command}, environment, options);
  PostCommandRun run;
  if (!child.Started()) {
    run.status = child.Status();
    return run;
  }
  OutputLines lines;
  ChildWatch watch;
  watch.signals = signals;
  watch.time_limit = limit;
  watch.output_fd = child.OutputDescriptor();
  watch.on_output = [&lines](std::string_view piece) { lines.Add(piece); };
  const auto started = std::chrono::steady_clock::now();
  run.status = WaitForChild(child, watch);
  // Both tests are needed: a command that exits by itself near the limit has no signal, and one
  // ended by a signal earlier has not used up its time.
  run.timed_out = run.status.signal != 0 && std::chrono::steady_clock::now() - started >= limit;
  run.output = lines.Take();
  return run;
}

void DeliverPostings(DoorIo& io, DoorServices& services, const Calendar& calendar,
                     const VisitPostings& postings, const SignalFlags* signals) {
  if (!postings.receipt && !postings.notice) return;
  const std::string command = Lookup(io.Env(), kPostCommandVariable).value_or("");
  if (command.empty()) return;
  const PostCommandRun run = RunPostCommand(
      command, PostCommandEnvironment(io.Env(), postings), kPostCommandLimit, signals);
  for (const std::string& line : run.output) io.LocalMessage(command + ": " + line);
  if (run.status.Succeeded()) {
    for (const fs::path& file : {postings.files.receipt, postings.files.notice}) {
      std::error_code error;
      // Removing a file that is not there is no error, so a visit that wrote only one of the two,
      // or a command that deleted them itself, passes.
      fs::remove(file, error);
      if (error) throw FileIoError(file.string(), error.message());
    }
    services.LogActivity("Delivered RECEIPT." + postings.node + " and LASTCHG." + postings.node +
                             " through " + command,
                         true);
    return;
  }
  // Empty when neither file is there any more, as when the command took them away before it
  // failed.
  const std::optional<fs::path> folder = MoveToUnposted(
      postings.files, postings.door_directory, postings.node, UnpostedStamp(calendar));
  const std::string kept =
      folder ? "receipt and notice kept in " + std::string(kUnpostedFolder) + "/" +
                   folder->filename().string()
             : "receipt and notice are not there any more";
  const std::string text = "Delivery command " + command + " failed (" + Why(run) + "): " + kept;
  io.LocalMessage("\xFE " + text);
  services.LogActivity(text, true);
}

}  // namespace paxly
