#include "door/store/download.h"

#include <filesystem>

#include "common/dos_path.h"
#include "platform/line.h"
#include "platform/message_file.h"
#include "platform/process.h"

namespace paxly {

const std::vector<Protocol>& Protocols() {
  static const std::vector<Protocol> kProtocols = {
      {'Z', " Zmodem", "Zmodem", "sz -m"},
      {'X', " Xmodem ", "Xmodem", "sx"},
      {'C', " Xmodem CRC", "Xmodem CRC", "sx"},
      {'O', " 1K-Xmodem", "1K Xmodem", "sx -k"},
      {'F', " 1K-Xmodem-G", "1K Xmodem-G", "sx -k -g"},
      {'Y', " Ymodem", "Ymodem", "sb -k"},
      {'G', " Ymodem-G", "Ymodem-G", "sb -k"},
      {'Q', "uit (Don't download!)", "", ""},
  };
  return kProtocols;
}

std::vector<std::string> DriverArguments(int port, const Protocol& protocol,
                                         const std::string& file) {
  std::vector<std::string> args = {"port", std::to_string(port), "pB4096"};
  std::string word;
  for (const char* c = protocol.command;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) args.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  args.push_back(file);
  return args;
}

namespace {

// A local visit has nobody at the far end of a line to receive a file.
constexpr std::string_view kNoCallerToReceive =
    "A local visit has no caller to send the file to: nothing is downloaded.";

const Protocol& ProtocolMenu(Store& store) {
  Screen& s = store.screen;
  DoorIo& io = store.io;
  s.DrawBox(26, 55, 9, 20, 14, 1, kBoxDoubleTop, "PROTOCOL", true);
  int row = 10;
  std::string keys;
  for (const Protocol& p : Protocols()) {
    s.MenuOption(29, row++, p.key, p.menu_text, 11, false, 14, 1);
    keys += p.key;
  }
  io.SetColor(14, 1);
  io.MoveCursor(26, 18);
  io.SendText("\xC3" + std::string(28, '\xC4') + "\xB4");
  io.SetColor(15, 1);
  io.MoveCursor(29, 19);
  io.SendText("Pick One ");
  s.PromptArrow(142, 1);
  const unsigned char key = s.PickKey(CharSet::Of(keys), true, true, 45, 19, 14, 1);
  for (const Protocol& p : Protocols()) {
    if (p.key == key) return p;
  }
  return Protocols().back();
}

// ProtocolPath is a DOS path (stored in upper case); a bare name that is not in the door's
// directory is left to the program search path.
std::string DriverProgram(Store& store) {
  const std::string& stored = store.records.preferences.ProtocolPath;
  const std::filesystem::path mapped =
      MapDosPath(stored, store.Lookup(), store.io.DoorDirectory());
  const bool bare = stored.find_first_of("\\/:") == std::string::npos;
  std::error_code ignored;
  if (bare && !std::filesystem::exists(mapped, ignored)) return stored;
  return mapped.string();
}

// The driver runs on the caller's line (relayed through the telnet filter on a telnet line);
// a remote visit whose line was never opened has only our own standard input and output.
// Its standard error is the sysop's: drivers write progress and complaints there, and under
// a board that runs the door on a terminal the door's own standard error is the caller's
// line, where those lines would break the transfer.
ProcessStatus RunDriver(DoorIo& io, const std::vector<std::string>& argv) {
  const MessageSink errors(io.MessageFile());
  if (Line* line = io.CallerLine()) return line->RunOnLine(argv, io.Env(), errors.Descriptor());
  return RunProgram(argv, -1, -1, errors.Descriptor(), io.Env());
}

}  // namespace

bool DownloadFile(Store& store, const std::string& path) {
  DoorIo& io = store.io;
  if (!io.Remote()) {
    // The driver would only speak its protocol into the sysop's terminal: nothing is run
    // and nothing logged.
    io.ClearScreen();
    io.SetColor(kYellow, kBlack);
    io.MoveCursor(1, 3);
    io.SendLine(kNoCallerToReceive);
    io.Pause(2000);
    io.ClearScreen();
    io.DrawStatusLine(false);
    return false;
  }
  const Protocol& protocol = ProtocolMenu(store);
  if (protocol.key == 'Q') return true;
  io.ClearScreen();
  io.LocalTextAt(1, 1,
                 io.Caller().UserName + "  downloading via:" + protocol.log_name + "  " + path,
                 0x07);
  io.Pause(2000);
  const std::filesystem::path file = std::filesystem::absolute(
      MapDosPath(path, store.Lookup(), io.DoorDirectory()));
  std::vector<std::string> argv = DriverArguments(io.Caller().ComPort, protocol, file.string());
  argv.insert(argv.begin(), DriverProgram(store));
  io.Flush();
  const ProcessStatus status = RunDriver(io, argv);
  bool result = false;
  if (status.started) {
    store.Log("Downloaded " + path + " via: " + protocol.log_name);
    result = true;
  } else {
    // Nothing was sent: the sysop must learn why, and the log must not show a download.
    const std::string why = "The protocol driver could not be started: " +
                            (argv[0].empty() ? std::string("no ProtocolPath is set") : status.error);
    io.LocalMessage("\xFE " + why);
    store.Log(why);
  }
  io.Pause(2000);
  // What the caller's protocol program sent after the driver had finished is no answer to
  // the door's next question: without this, its bytes would be read as menu keys.
  while (io.KeyWaiting()) io.GetKey();
  io.ClearScreen();
  io.DrawStatusLine(false);
  return result;
}

}  // namespace paxly
