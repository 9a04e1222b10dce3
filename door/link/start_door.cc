// The door layer's start and its one exit handler.

#include <cstdint>
#include <string>

#include "door/link/caller_io.h"
#include "common/file_io_error.h"
#include "door/link/drop_files.h"
#include "door/link/line_choice.h"

namespace paxly {
namespace {

constexpr int kMaxIrq = 15;

}  // namespace

bool CallerOnStdio(const std::string& line_name) {
  std::string base = line_name.substr(0, line_name.find(','));
  return base == "stdio" || base == "fd:0" || base == "fd:1";
}

std::optional<std::string> CallerLineSpec(const CallerInfo& caller, const Environment& env) {
  if (auto chosen = Lookup(env, "PAXLY_LINE")) return chosen;
  if (caller.CommType != DropCommType::kNotGiven) {
    // DOOR32.SYS's handle is only a hint: boards write -1 or 0 for a caller on standard I/O.
    if (IsSocketOrTerminal(caller.CommHandle)) return "fd:" + std::to_string(caller.CommHandle);
    return std::string("stdio");
  }
  return ChooseLineSpec(env, caller.ComPort);
}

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

void DoorIo::OpenCallerLine() {
  if (!Remote()) {
    OpenRealConsole(false);
    return;
  }
  if (line_ == nullptr) {  // else handed in by the caller of DoorIo
    std::optional<std::string> line_name = CallerLineSpec(caller_, environment_);
    OpenRealConsole(line_name && CallerOnStdio(*line_name));
    if (!line_name) return;  // a speed but no port: nothing to open, output stays local
    try {
      LineOptions options;
      options.signals = signals_;
      options.notice = [this](const std::string& text) { LocalMessage("\xFE " + text); };
      AdoptLine(OpenLine(*line_name, options));
    } catch (const LineError& e) {
      LocalMessage(std::string("\a\a\xFE ERROR: Unable to open the caller's line: ") + e.what());
      throw DoorExit{0};
    }
  }
  OpenRealConsole(false);
  long speed = caller_.LockedSpeed != 0 ? caller_.LockedSpeed : caller_.ConnectSpeed;
  line_->SetLine(speed, 8, 0, 1);
}

void DoorIo::StartDoor(const std::vector<std::string>& params) {
  ReadDoorConfig(*this, params);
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
  auto chosen = Lookup(environment_, "PAXLY_LINE");
  OpenRealConsole(chosen && CallerOnStdio(*chosen));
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
