/*
 * Carries out the file, waiting and reporting side of a door run. The waits for text, cursor or
 * bytes hand a condition to one common loop, which alternates between testing it and pumping input
 * into the screens and byte buffers. Waiting for the end of the program and for silence have loops
 * of their own, also built on the pump. Failures take their details from a shared report of
 * screens, captured output and exit status. Deadlines use a steady clock, so a change of the
 * system time does not move them.
 */
#include "test/e2e/harness.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace paxly::e2e {

DoorOptions ConsoleOnly(std::filesystem::path program, std::vector<std::string> args) {
  DoorOptions options;
  options.program = std::move(program);
  options.args = std::move(args);
  options.line = CallerLine::kNone;
  options.console = SysopConsole::kPty;
  return options;
}
namespace {

using Clock = std::chrono::steady_clock;

// Counts bytes, and the "..." comes on top: a cut text is n + 3 bytes long.
std::string Tail(const std::string& text, size_t n) {
  return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    // The backslash is escaped as well (\x5C), so that a literal \x41 in the data cannot be
    // mistaken for an escaped byte.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(static_cast<char>(b));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}
}  // namespace

void DoorProcess::WriteFile(const std::string& name, std::string_view bytes) const {
  std::filesystem::path path = dir_ / name;
  // Lets `name` contain subdirectories that do not exist yet.
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps the line ends just as the caller built them, and an existing file is
  // replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "could not write " << path;
}

std::optional<std::string> DoorProcess::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  // A file that cannot be opened gives nullopt, an empty one an empty string; tests can tell them
  // apart.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DoorProcess::FileExists(const std::string& name) const {
  std::error_code ec;
  // With the error code overload a failed lookup counts as "not there" instead of throwing.
  return std::filesystem::exists(dir_ / name, ec);
}

void DoorProcess::WriteDoorConfig(DoorConfig config, const std::string& name) const {
  // `config` is a copy, so the default drop path does not leak back into the test's own object.
  if (config.drop_path.empty()) config.drop_path = dir_.string();
  WriteFile(name, config.Text());
}

void DoorProcess::WriteDoorSys(const DoorSys& fields, const std::string& name) const {
  WriteFile(name, fields.Text());
}

std::optional<ExitStatus> DoorProcess::WaitForExit(Millis wait) {
  Clock::time_point deadline = Clock::now() + wait;
  while (Running()) {
    Clock::time_point now = Clock::now();
    if (now >= deadline) return std::nullopt;
    // The cast rounds down: with 0.4 ms left it gives 0, and the loop would spin without waiting
    // until the deadline. The extra millisecond prevents that.
    Pump(std::chrono::duration_cast<Millis>(deadline - now) + Millis{1});
  }
  Pump(Millis{0});  // what the program wrote before it ended
  return status_;
}

testing::AssertionResult DoorProcess::ExitsWith(int code, Millis wait) {
  std::optional<ExitStatus> st = WaitForExit(wait);
  if (!st) {
    return testing::AssertionFailure() << "the program did not end within " << wait.count()
                                       << " ms\n" << Report();
  }
  // Death by a signal fails even when `code` is 0, because `exited` is tested first.
  if (!st->exited || st->code != code) {
    return testing::AssertionFailure() << "the program ended with " << st->Describe()
                                       << ", expected exit code " << code << "\n" << Report();
  }
  return testing::AssertionSuccess();
}

// The condition runs at least once, before the process state and the deadline are looked at, so
// one that already holds passes even with a zero wait or after the program has ended. It may be
// called many times and should therefore have no side effects.
testing::AssertionResult DoorProcess::WaitUntil(const std::function<bool()>& condition,
                                                std::string_view what, Millis wait) {
  Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (condition()) return testing::AssertionSuccess();
    if (pid_ <= 0) return testing::AssertionFailure() << "the program was not started";
    if (status_) {
      // Output written just before the end may still be unread, so pump once more and test again
      // before calling it a failure.
      Pump(Millis{0});
      if (condition()) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "the program ended (" << status_->Describe()
                                         << ") before " << what << "\n" << Report();
    }
    Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return testing::AssertionFailure() << "waited " << wait.count() << " ms for " << what
                                         << "\n" << Report();
    }
    Pump(std::chrono::duration_cast<Millis>(deadline - now) + Millis{1});
  }
}

testing::AssertionResult DoorProcess::WaitForCallerText(std::string_view text, Millis wait) {
  return WaitUntil([&] { return caller_screen_.Contains(text); },
                   "\"" + std::string(text) + "\" on the caller's screen", wait);
}

testing::AssertionResult DoorProcess::WaitForCallerTextAt(int row, int col,
                                                          std::string_view text, Millis wait) {
  return WaitUntil([&] { return caller_screen_.HasTextAt(row, col, text); },
                   "\"" + std::string(text) + "\" at row " + std::to_string(row) +
                       ", column " + std::to_string(col) + " of the caller's screen",
                   wait);
}

testing::AssertionResult DoorProcess::WaitForCallerCursorBehind(std::string_view text, int col,
                                                                Millis wait) {
  // Text and cursor are looked up together on each check, so the row follows the text if it
  // scrolls. While the text is missing the condition is simply false.
  return WaitUntil(
      [&] {
        const std::optional<Position> at = caller_screen_.Find(text);
        return at && caller_screen_.Cursor() == Position{at->row, col};
      },
      "the caller's cursor at column " + std::to_string(col) + " behind \"" +
          std::string(text) + "\"",
      wait);
}

testing::AssertionResult DoorProcess::WaitForSysopText(std::string_view text, Millis wait) {
  return WaitUntil([&] { return sysop_screen_.Contains(text); },
                   "\"" + std::string(text) + "\" on the sysop's screen", wait);
}

testing::AssertionResult DoorProcess::WaitForSysopTextAt(int row, int col,
                                                         std::string_view text, Millis wait) {
  return WaitUntil([&] { return sysop_screen_.HasTextAt(row, col, text); },
                   "\"" + std::string(text) + "\" at row " + std::to_string(row) +
                       ", column " + std::to_string(col) + " of the sysop's screen",
                   wait);
}

testing::AssertionResult DoorProcess::WaitForCallerBytes(std::string_view bytes, Millis wait) {
  // Searches all that was received, not what is new since the last wait: a second wait for the
  // same bytes passes at once. A test that expects a repeat has to count or compare positions in
  // CallerBytes().
  return WaitUntil([&] { return caller_bytes_.find(bytes) != std::string::npos; },
                   "the bytes \"" + Printable(bytes) + "\" on the caller's line", wait);
}

testing::AssertionResult DoorProcess::WaitForStderr(std::string_view text, Millis wait) {
  return WaitUntil([&] { return stderr_text_.find(text) != std::string::npos; },
                   "\"" + Printable(text) + "\" on standard error", wait);
}

// Reports no result: running into `wait` while output still flows looks the same to the test as
// reaching silence.
void DoorProcess::Settle(Millis quiet, Millis wait) {
  Clock::time_point deadline = Clock::now() + wait;
  size_t seen = caller_bytes_.size() + console_bytes_.size() + stderr_text_.size() +
                stdout_text_.size();
  Clock::time_point quiet_since = Clock::now();
  while (Clock::now() < deadline) {
    // Short slices let the silence be measured between pumps; with `quiet` at 300 ms the return
    // comes up to about one slice later.
    Pump(Millis{50});
    size_t now_seen = caller_bytes_.size() + console_bytes_.size() + stderr_text_.size() +
                      stdout_text_.size();
    // The summed sizes of the four buffers stand for "something arrived", whichever stream it came
    // from; any change restarts the quiet period.
    if (now_seen != seen) {
      seen = now_seen;
      quiet_since = Clock::now();
    } else if (Clock::now() - quiet_since >= quiet) {
      return;
    }
  }
}

std::string DoorProcess::Report() const {
  std::string out;
  if (options_.line != CallerLine::kNone) {
    // The tail is cut before escaping, so the 200 raw bytes can print as up to 800 characters.
    out += "--- caller's screen (" + std::to_string(caller_bytes_.size()) + " bytes received)\n" +
           caller_screen_.Dump() + "    last bytes: " + Printable(Tail(caller_bytes_, 200)) +
           "\n";
  }
  // Bytes already received keep the sysop's screen in the report even when the console descriptor
  // is closed.
  if (console_fd_ >= 0 || !console_bytes_.empty()) {
    out += "--- sysop's screen\n" + sysop_screen_.Dump();
  }
  if (!stdout_text_.empty()) out += "--- standard output\n" + Tail(stdout_text_, 2000) + "\n";
  if (!stderr_text_.empty()) out += "--- standard error\n" + Tail(stderr_text_, 2000) + "\n";
  if (status_) out += "--- the program ended: " + status_->Describe() + "\n";
  return out;
}

}  // namespace paxly::e2e
