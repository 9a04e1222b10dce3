#include "door/link/caller_io.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "common/dos_path.h"
#include "door/link/screen_text.h"
#include "platform/message_file.h"

namespace paxly {
namespace {

constexpr double kSecondsPerDay = 86400;
// Added to a computed deadline so that the wait ends just after the moment it waits for
// (the rules compare "more than", and clocks round).
constexpr int kDeadlineSlackMs = 20;
// A wait is woken at least this often, so that SIGTERM and a carrier check are seen even
// when no deadline is near.
constexpr int kLongestWaitMs = 60'000;
// Text lines the door shows are texts of up to 255 characters; longer lines are cut.
constexpr std::size_t kMaxShownLine = 255;
// DOS text files end at Ctrl-Z (display files often carry a record after it).
constexpr char kDosEndOfFile = 0x1A;
constexpr int kMoreEvery = 23;  // the prompt comes after every 24th line
constexpr std::string_view kMorePrompt = "<S>top, <N>onstop, <ENTER> to continue";

// ANSI colour digit of a PC colour 0-7.
constexpr std::array<char, 8> kPcToAnsi = {'0', '4', '2', '6', '1', '5', '3', '7'};

double SecondsBetween(double earlier, double later) {
  double d = later - earlier;
  if (d < 0) d += kSecondsPerDay;  // past midnight
  return d;
}

}  // namespace

std::string ColorSequence(int combined) {
  const int v = combined & 0xFF;
  std::string s = "\x1b[0";
  if (v & 0x80) s += ";5";
  if (v & 0x08) s += ";1";
  s += ";3";
  s += kPcToAnsi[v & 7];
  s += ";4";
  s += kPcToAnsi[(v >> 4) & 7];
  s += 'm';
  return s;
}

DoorIo::DoorIo(CallerInfo& caller, LocalScreen& screen, Console& console, Clock& clock,
               Line* line, Environment environment, const SignalFlags* signals,
               std::filesystem::path door_directory)
    : caller_(caller),
      screen_(screen),
      console_(&console),
      clock_(clock),
      line_(line),
      environment_(std::move(environment)),
      signals_(signals),
      door_directory_(std::move(door_directory)),
      interpreter_(screen) {}

DoorIo::~DoorIo() = default;

std::optional<std::string> DoorIo::LookupEnv(const std::string& name) const {
  return Lookup(environment_, name);
}

void DoorIo::AdoptLine(std::unique_ptr<Line> line) {
  owned_line_ = std::move(line);
  line_ = owned_line_.get();
}

// --- Output ---------------------------------------------------------------------------------

void DoorIo::SendToCaller(std::string_view bytes) {
  if (!Remote() || line_ == nullptr || bytes.empty()) return;
  held_output_ += bytes;
  if (held_output_.size() >= kHeldOutputLimit) FlushCaller();
}

bool DoorIo::FlushCaller() {
  if (held_output_.empty()) return false;
  const bool sent = Remote() && line_ != nullptr;
  if (sent) line_->Send(held_output_);
  held_output_.clear();
  return sent;
}

void DoorIo::LocalText(std::string_view text) {
  interpreter_.Feed(text);
  int bells = interpreter_.TakeBells();
  if (console_opener_) {
    pending_bells_ += bells;  // rung on the real console once it is open
    return;
  }
  for (; bells > 0; --bells) console_->Bell();
}

void DoorIo::SendText(std::string_view text) {
  LocalText(text);
  SendToCaller(text);
}

void DoorIo::SendLine(std::string_view text) {
  // The text, light grey for the line end, the colour again: the bytes of SendText(text),
  // SetColor(7, 0), CR LF and SetColor(remembered), handed to the line in one send.
  LocalText(text);
  const uint8_t remembered = interpreter_.Attribute();
  std::string tail;
  if (caller_.Ansi) tail += ColorSequence(kLightGrey);
  tail += "\r\n";
  if (caller_.Ansi) tail += ColorSequence(remembered);
  LocalText(tail);
  std::string all(text);
  all += tail;
  SendToCaller(all);
}

void DoorIo::SetColor(int fore, int back) {
  if (!caller_.Ansi) return;
  SendText(ColorSequence(fore | (back * 16)));
}

int DoorIo::CurrentFore() const { return interpreter_.Attribute() & 15; }
int DoorIo::CurrentBack() const { return interpreter_.Attribute() >> 4; }

void DoorIo::ClearScreen() {
  SendText(caller_.Ansi ? "\x1b[2J" : "\f");
  DrawStatusLine(false);
}

void DoorIo::MoveCursor(int column, int row) {
  if (!caller_.Ansi) return;
  SendText("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void DoorIo::RingBell() {
  if (Remote()) {
    SendToCaller("\a");
  } else {
    console_->Bell();
  }
}

void DoorIo::LocalMessage(std::string_view text) {
  LocalText(text);
  LocalText("\r\n");
  NoteForSysop(text);
}

void DoorIo::NoteForSysop(std::string_view text) {
  // Bells are for the console's speaker, not for a log.
  std::string logged;
  for (char c : text) {
    if (c != '\a') logged += c;
  }
  if (console_opener_) {
    pending_messages_.push_back(logged);
    return;
  }
  console_->LocalMessage(logged);
  if (!kept_messages_.empty()) AppendMessageLine(kept_messages_, logged);
}

void DoorIo::LocalTextAt(int column, int row, std::string_view text, uint8_t attribute) {
  screen_.WriteAt(column, row, text, attribute);
}

bool DoorIo::Flush() {
  const bool sent = FlushCaller();
  console_->Present(screen_);
  return sent;
}

void DoorIo::Pause(int milliseconds) {
  Flush();
  // One sleep, which SIGTERM or SIGHUP cuts short: the visit then ends at once, not after
  // the pause.
  CheckTerminate();
  if (milliseconds <= 0) return;
  if (!clock_.SleepUnlessSignalled(std::chrono::milliseconds(milliseconds))) CheckTerminate();
}

void DoorIo::OpenRealConsole(const ConsoleRequest& request) {
  if (!console_opener_) return;
  ConsoleOpener opener = std::move(console_opener_);
  console_opener_ = nullptr;
  if (auto opened = opener(request)) {
    owned_console_ = std::move(opened);
    console_ = owned_console_.get();
  }
  kept_messages_ = request.message_file;
  for (; pending_bells_ > 0; --pending_bells_) console_->Bell();
  for (const std::string& message : pending_messages_) NoteForSysop(message);
  pending_messages_.clear();
}

// --- Keys and time --------------------------------------------------------------------------

double DoorIo::Now() const {
  LocalDateTime now = clock_.Now();
  return now.SecondsOfDay() + now.hundredths / 100.0;
}

double DoorIo::SecondsSinceStart() const { return SecondsBetween(start_seconds_, Now()); }

int DoorIo::MinutesOn() const { return static_cast<int>(SecondsSinceStart() / 60); }

int DoorIo::MinutesLeft() const { return caller_.MinutesAllowed - MinutesOn(); }

bool DoorIo::KeyWaiting() {
  // A send looks for the caller's bytes (XOFF) just before it writes; a second look straight
  // after it would cost a system call to find what only the microseconds of the write could
  // have brought, which the next look finds as well.
  const bool looked = FlushCaller();
  if (console_->KeyWaiting()) return true;
  if (!Remote() || line_ == nullptr) return false;
  return looked ? line_->Unread() > 0 : line_->ByteWaiting();
}

bool DoorIo::CarrierLost() { return line_ != nullptr && !line_->CarrierPresent(); }

void DoorIo::CheckTerminate() {
  if (signals_ == nullptr || signals_held_ > 0) return;
  if (signals_->terminate) throw DoorExit{0};
  // A hang-up is a lost carrier, on a local visit too (the sysop's terminal went away).
  if (signals_->hangup) EndForLostCarrier();
}

void DoorIo::EndWithMessage(std::string_view message, bool pause) {
  MoveCursor(1, kWindowLastRow);
  SetColor(kYellow, kBlack);
  SendLine("");
  SendLine(message);
  if (pause) Pause(1000);
  throw DoorExit{0};
}

void DoorIo::EndForLostCarrier() {
  EndWithMessage("Loss of Carrier Detected!  Returning to BBS!", false);
}

void DoorIo::EndVisit() { throw DoorExit{0}; }

void DoorIo::Idle(double reference) {
  // Sleep until the next moment a rule can fire: the end of this lapse or of the time.
  double until_lapse = kLapseSeconds - SecondsBetween(reference, Now());
  double until_limit = caller_.MinutesAllowed * 60.0 - SecondsSinceStart();
  double seconds = std::max(0.0, std::min(until_lapse, until_limit));
  int wait_ms = std::min(static_cast<int>(seconds * 1000) + kDeadlineSlackMs, kLongestWaitMs);
  if (int pending = console_->PendingKeyTimeoutMs(); pending > 0) {
    wait_ms = std::min(wait_ms, pending);
  }
  Flush();
  Line* line = Remote() ? line_ : nullptr;
  WaitResult result = clock_.WaitForInput(
      line, *console_, clock_.Monotonic() + std::chrono::milliseconds(wait_ms));
  CheckTerminate();
  // A caller who hung up is gone for good: end now rather than keep the node for the three
  // minutes of the inactivity rule (bytes that came before the hang-up are still read).
  if (result == WaitResult::kInterrupted && Remote() && CarrierLost() && !line_->ByteWaiting()) {
    EndForLostCarrier();
  }
}

unsigned char DoorIo::GetKey() {
  for (;;) {
    double reference = Now();
    DrawStatusLine(false);
    // Every key wait shows the sysop the screen as it stands. A send has just found out
    // whether the caller is still there; else the carrier is tested here.
    const bool sent = Flush();
    int lapses = 0;
    if (Remote() && !sent && CarrierLost()) {
      EndForLostCarrier();
    }
    for (;;) {
      CheckTerminate();
      if (console_->KeyWaiting()) {
        unsigned char key = HandleLocalKey();
        if (key != 0) return key;
        break;  // a sysop key was acted on: timing and the carrier test start over
      }
      // The ring as it stands: the carrier test or the send above, and every return of
      // Idle's wait but a signal's, has just moved what arrived into it.
      if (Remote() && line_ != nullptr && line_->Unread() > 0) return line_->ReadByte();
      double now = Now();
      if (SecondsBetween(reference, now) > kLapseSeconds) {
        DrawStatusLine(false);
        reference = now;
        if (++lapses >= kLapsesToExpire) EndWithMessage("Keyboard input time has expired!", true);
      }
      if (MinutesLeft() < 1) EndWithMessage("Sorry, your time has expired!", true);
      Idle(reference);
    }
  }
}

unsigned char DoorIo::NextLocalKey() {
  for (;;) {
    CheckTerminate();
    int key = console_->ReadKey();
    if (key >= 0) return static_cast<unsigned char>(key);
    Flush();
    int wait_ms = kLongestWaitMs;
    if (int pending = console_->PendingKeyTimeoutMs(); pending > 0) wait_ms = pending;
    clock_.WaitForInput(nullptr, *console_,
                        clock_.Monotonic() + std::chrono::milliseconds(wait_ms));
  }
}

std::optional<std::string> DoorIo::ReadLocalLine(std::size_t max_length) {
  OpenRealConsole(ConsoleRequestFor(std::nullopt));
  if (console_->Headless()) return std::nullopt;
  std::string line;
  for (;;) {
    unsigned char key = NextLocalKey();
    if (key == '\r') {
      LocalText("\r\n");
      return line;
    }
    if (key == 0) {
      NextLocalKey();  // the scan code of an extended key, which means nothing here
    } else if (key == 8 || key == 127) {
      if (!line.empty()) {
        line.pop_back();
        LocalText(kErase);
      }
    } else if (key >= 32 && line.size() < max_length) {
      line.push_back(static_cast<char>(key));
      LocalText(std::string(1, static_cast<char>(key)));
    }
  }
}

int DoorIo::WaitForByte(int seconds) {
  if (!Remote() || line_ == nullptr) return -1;
  FlushCaller();
  int b = line_->WaitForByte(std::chrono::seconds(seconds));
  CheckTerminate();
  if (b < 0 && !line_->CarrierPresent()) throw DoorExit{0};
  return b;
}

// --- Files and the caller's terminal --------------------------------------------------------

int DoorIo::ShowTextFile(std::string_view path, bool paged) {
  std::filesystem::path file = MapDosPath(
      path, [this](const std::string& name) { return LookupEnv(name); }, door_directory_);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 2;  // DOS: file not found
  // A directory, or a FIFO that would hold the open until someone wrote to it.
  if (!std::filesystem::is_regular_file(file, ec)) return 5;
  std::ifstream in(file, std::ios::binary);
  if (!in) return 5;  // DOS: access denied
  int counter = 0;
  bool nonstop = false;
  std::string line;
  bool at_end = false;
  while (!at_end) {
    // One line, cut at kMaxShownLine, ended by LF (a CR before it dropped) or the end.
    line.clear();
    int c;
    bool any = false;
    while ((c = in.get()) != EOF && c != '\n' && c != kDosEndOfFile) {
      any = true;
      if (line.size() < kMaxShownLine + 1) line.push_back(static_cast<char>(c));
    }
    if (c == EOF || c == kDosEndOfFile) {
      at_end = true;
      if (!any) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxShownLine) line.resize(kMaxShownLine);
    SendLine(line);
    ++counter;
    if (!paged || counter <= kMoreEvery || nonstop) continue;
    counter = 0;
    const uint8_t remembered = interpreter_.Attribute();
    SetColor(kWhite, kBlack);
    SendText(kMorePrompt);
    SetColor(remembered & 15, remembered >> 4);
    unsigned char key;
    do {
      key = static_cast<unsigned char>(std::toupper(GetKey()));
    } while (key != '\r' && key != 'N' && key != 'S');
    if (key == 'N') nonstop = true;
    SendText(Repeat(kErase, static_cast<int>(kMorePrompt.size())));
    if (key == 'S') break;
  }
  return 0;
}

void DoorIo::DiscardReply() {
  // A cursor position report or a RIP version reply is a dozen bytes. A terminal that keeps
  // sending past this is not answering but flooding: what it sends next is read as keys,
  // where the time and inactivity rules still hold.
  constexpr int kMaxReplyBytes = 64;
  for (int n = 0; n < kMaxReplyBytes && WaitForByte(1) >= 0; ++n) {
  }
}

bool DoorIo::AskTerminal(std::string_view query, int erased, int first_of_answer) {
  // What the caller sent before the question is no part of the answer. Only what is
  // buffered now: a caller who keeps sending must not hold the door here.
  if (line_ != nullptr) {
    for (std::size_t n = line_->BufferedCount(); n > 0 && line_->CarrierPresent(); --n) {
      line_->ReadByte();
    }
  }
  // The backspaces wipe an echo of the question off the caller's screen.
  SendText(std::string(query) + Repeat(kErase, erased));
  int first = WaitForByte(caller_.ConnectSpeed < 2400 ? 6 : 3);
  if (first != first_of_answer) return false;
  DiscardReply();
  return true;
}

bool DoorIo::DetectAnsi() { return !Remote() || AskTerminal("\x1b[6n", 4, 27); }

bool DoorIo::DetectRip() { return Remote() && AskTerminal("\x1b[!", 3, 'R'); }

void DoorIo::WaitUntilCarrierDrops(double seconds) {
  // Polls the carrier a few times a second; the line gives no event for it on every kind.
  constexpr auto kStep = std::chrono::milliseconds(100);
  const MonoTime end = clock_.Monotonic() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (line_->CarrierPresent() && clock_.Monotonic() < end) {
    if (signals_ != nullptr && signals_->terminate) return;
    clock_.Sleep(kStep);
  }
}

void DoorIo::HangUp() {
  if (!Remote() || line_ == nullptr) return;
  // 180 ticks of the PC clock at 18.2 per second.
  constexpr double kHangUpWait = 180 / 18.2;
  FlushCaller();
  line_->SetDtr(false);
  WaitUntilCarrierDrops(kHangUpWait);
  line_->SetDtr(true);
  if (!line_->CarrierPresent()) return;
  SendModemString(*line_, clock_, "~~~+++~~~ATH0^M");
  WaitUntilCarrierDrops(kHangUpWait);
}

}  // namespace paxly
