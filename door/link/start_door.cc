// The door layer's start and its one exit handler.

#include <cstdint>
#include <string>

#include "door/link/caller_io.h"
#include "common/file_io_error.h"
#include "door/link/drop_files.h"
#include "door/link/line_choice.h"
#include "door/link/utf8_line.h"
#include "platform/message_file.h"

namespace paxly {
namespace {

constexpr int kMaxIrq = 15;
// Long enough for the busy notice to leave before the board takes the line back.
constexpr int kNodeInUseNoticeMs = 2000;

}  // namespace

void DoorIo::ParseIrq(const std::vector<std::string>& params) {
  if (params.size() < 2) return;
  const std::string& text = params[1];
  // The whole parameter must be a number; anything else ("/L" included) is the standard line.
  std::size_t digits_from = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  bool number = text.size() > digits_from &&
                text.find_first_not_of("0123456789", digits_from) == std::string::npos;
  std::optional<int64_t> value = 0;
  if (number) {
    value = LeadingNumber(text, INT64_MIN / 10, INT64_MAX / 10);
    if (!value) value = -1;  // more digits than any range: surely not a line from 0 to 15
  }
  if (*value < 0 || *value > kMaxIrq) {
    LocalMessage("\a\a\xFE ERROR: Invalid Nonstandard IRQ!");
    throw DoorExit{0};
  }
  caller_.Irq = static_cast<int16_t>(*value);
}

std::filesystem::path DoorIo::MessageFile() const {
  return door_directory_ / ("CONSOLE." + NodeIdForFiles(environment_, caller_.NodeNumber));
}

ConsoleRequest DoorIo::ConsoleRequestFor(const std::optional<std::string>& line_name) const {
  ConsoleRequest request;
  // A start turned away takes no terminal and keeps only its one line in the node's file:
  // both are the visit's that holds the node.
  if (!node_in_use_) request.message_file = MessageFile();
  request.headless_only = node_in_use_;
  request.local_visit = !Remote();
  if (line_name) {
    request.caller_on_stdio = CallerOnStdio(*line_name);
    request.line_descriptors = NamedLineDescriptors(*line_name);
  }
  if (line_ != nullptr) {
    request.line_descriptors = {line_->Descriptor(), line_->OutputDescriptor()};
  }
  return request;
}

void DoorIo::OpenCallerLine() {
  if (!Remote()) {
    OpenRealConsole(ConsoleRequestFor(std::nullopt));
    return;
  }
  // The sysop's terminal is chosen once the line is open: a terminal that is the same
  // device as the caller's line must never become the console.
  std::optional<std::string> line_name = CallerLineSpec(caller_, environment_);
  if (line_ == nullptr && line_name) {  // else handed in by the caller of DoorIo
    try {
      LineOptions options;
      options.signals = signals_;
      options.notice = [this](const std::string& text) { LocalMessage("\xFE " + text); };
      std::unique_ptr<Line> opened = OpenLine(*line_name, options);
      if (Utf8Caller(environment_)) opened = std::make_unique<Utf8Line>(std::move(opened));
      AdoptLine(std::move(opened));
    } catch (const LineError& e) {
      OpenRealConsole(ConsoleRequestFor(line_name));
      LocalMessage(std::string("\a\a\xFE ERROR: Unable to open the caller's line: ") + e.what());
      throw DoorExit{0};
    }
  }
  OpenRealConsole(ConsoleRequestFor(line_name));
  // A speed but no port: nothing to open, output stays local.
  if (line_ == nullptr) return;
  long speed = caller_.LockedSpeed != 0 ? caller_.LockedSpeed : caller_.ConnectSpeed;
  line_->SetLine(speed, 8, 0, 1);
}

void DoorIo::ClaimNode(const std::string& node_id) {
  switch (node_lock_.Claim(door_directory_, node_id)) {
    case NodeClaim::kHeld:
      break;
    case NodeClaim::kInUse:
      node_in_use_ = true;
      break;
    case NodeClaim::kNotLocked:
      LocalMessage("\xFE The node's lock file " + NodeLockFileName(node_id) +
                   " cannot be opened (" + node_lock_.Reason() +
                   "): a second door on this node would not be turned away.");
      break;
  }
}

void DoorIo::TurnAwayFromBusyNode() {
  const std::string node = NodeIdForFiles(environment_, caller_.NodeNumber);
  // A serial device named for the port is the very line of the visit that holds the node:
  // it is left alone. Any other line is this caller's own connection.
  const std::optional<std::string> line_name = CallerLineSpec(caller_, environment_);
  if (Remote() && line_name && !line_name->starts_with("/")) OpenCallerLine();
  OpenRealConsole(ConsoleRequestFor(line_name));
  SendLine("");
  SendLine("Node " + node + " is busy. Please try again later.");
  const std::string note =
      "\xFE Node " + node + " is in use by another door: this start was turned away.";
  LocalMessage(note);
  // The one trace the sysop may have of it (a board that shows no standard error): a line
  // appended to the node's message file, in one write, beside the running visit's lines.
  AppendMessageLine(MessageFile(), note);
  Pause(kNodeInUseNoticeMs);
  throw DoorExit{kNodeInUseExitCode};
}

void DoorIo::StartDoor(const std::vector<std::string>& params) {
  local_asked_ = params.size() > 1 && (params[1] == "/L" || params[1] == "/l");
  // The node is claimed before any of its files is touched: at once when WCNODEID names it,
  // else once the drop file has given its number. Reading the configuration and the drop
  // file touches nothing of the node.
  const std::optional<std::string> named_node = SafeNodeId(environment_);
  if (named_node) ClaimNode(*named_node);
  ReadDoorConfig(*this, params);
  if (!named_node) ClaimNode(std::to_string(caller_.NodeNumber));
  if (node_in_use_) TurnAwayFromBusyNode();
  caller_.FirstName = caller_.UserName.substr(0, caller_.UserName.find(' '));
  ParseIrq(params);
  OpenCallerLine();
  start_seconds_ = Now();
  interpreter_.SetAttribute(kDefaultAttribute);
  screen_.SetWindow(1, kScreenRows);
  screen_.ClearWindow(kDefaultAttribute);
  screen_.SetWindow(1, kWindowLastRow);
  DrawStatusLine(true);
  // Not drawn yet: the storefront names the door first, and the first key wait shows it all.
}

void DoorIo::ExitHandler() {
  // A console never opened (an error before the line was known) is opened now, so that the
  // message that ended the program stays on the sysop's terminal.
  // Until the drop file is read the line is not known; without PAXLY_LINE the caller may be
  // on our standard input and output (the default for a COM port and for DOOR32.SYS).
  if (local_asked_) {
    OpenRealConsole(ConsoleRequestFor(std::nullopt));
  } else {
    OpenRealConsole(ConsoleRequestFor(Lookup(environment_, "PAXLY_LINE").value_or("stdio")));
  }
  SetColor(kLightGrey, kBlack);
  FlushCaller();
  // Closing leaves DTR raised: the BBS keeps the caller.
  owned_line_.reset();
  line_ = nullptr;
  interpreter_.SetAttribute(kDefaultAttribute);
  screen_.SetWindow(kStatusFirstRow, kStatusLastRow);
  screen_.ClearWindow(kDefaultAttribute);
  Flush();
}

int RunWithExitHandler(DoorIo& io, const std::function<void()>& visit) {
  int code = 0;
  try {
    visit();
  } catch (const DoorExit& exit) {
    code = exit.code;
  } catch (const std::exception& failure) {
    // An unexpected failure (a file that breaks while open, a line that cannot be written)
    // still restores the line and the console, then says what happened.
    const bool file = dynamic_cast<const FileIoError*>(&failure) != nullptr;
    io.LocalMessage(std::string("\a\a\xFE ") +
                    (file ? "Run-time input/output error: " : "Run-time error: ") + failure.what());
    io.ExitHandler();
    return kRunTimeErrorExitCode;
  } catch (...) {
    io.ExitHandler();
    throw;
  }
  io.ExitHandler();
  return code;
}

}  // namespace paxly
