#include "tools/dsz_command.h"

#include <cctype>

namespace paxly {
namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!std::isdigit(c)) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

DszParse Fail(std::string error) {
  DszParse result;
  result.error = std::move(error);
  return result;
}

// The send command's own options: the DSZ letters we know and what lrzsz needs for them.
// Xmodem-G and Ymodem-G are chosen by the receiver (it asks with "G"), so "-g" adds nothing.
struct SendOptions {
  bool one_k = false;
};

bool ReadSendOption(const std::string& program, const std::string& option, SendOptions& out) {
  if (option == "-k") {
    if (program == "sz") return false;
    out.one_k = true;
    return true;
  }
  if (option == "-g") return program == "sx";
  if (option == "-m") return program == "sz";  // DSZ's -m has no lrzsz counterpart we want
  return false;
}

}  // namespace

bool SettingOn(const char* value) {
  if (value == nullptr) return false;
  const std::string word = Lower(value);
  return word == "1" || word == "y" || word == "yes" || word == "true" || word == "on";
}

DszParse ParseDszCommand(const std::vector<std::string>& args, bool escape_controls) {
  if (args.size() > kMaxDszArguments) return Fail("too many arguments");
  std::size_t i = 0;
  // Settings that precede the command, in any order.
  while (i < args.size()) {
    const std::string word = Lower(args[i]);
    if (word == "port") {
      if (i + 1 >= args.size() || !AllDigits(args[i + 1])) {
        return Fail("\"port\" needs a port number");
      }
      i += 2;
    } else if (word.size() > 2 && word.compare(0, 2, "pb") == 0 && AllDigits(word.substr(2))) {
      i += 1;  // buffer size: lrzsz chooses its own
    } else {
      break;
    }
  }
  if (i >= args.size()) return Fail("no send command (sz, sx or sb)");
  const std::string program = Lower(args[i]);
  if (program != "sz" && program != "sx" && program != "sb") {
    return Fail("unknown command \"" + args[i] + "\" (only sz, sx and sb send files)");
  }
  ++i;
  SendOptions options;
  while (i < args.size() && !args[i].empty() && args[i][0] == '-') {
    if (!ReadSendOption(program, Lower(args[i]), options)) {
      return Fail("unknown option \"" + args[i] + "\" for " + program);
    }
    ++i;
  }
  std::vector<std::string> files(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (files.empty()) return Fail("no file to send");
  if (program == "sx" && files.size() != 1) return Fail("Xmodem sends exactly one file");
  for (const std::string& file : files) {
    if (file.empty()) return Fail("an empty file name");
  }

  DszParse result;
  result.ok = true;
  result.transfer.program = program;
  result.transfer.argv.push_back(program);
  if (program == "sz") result.transfer.argv.push_back("-b");  // no newline translation
  if (program == "sz" && escape_controls) result.transfer.argv.push_back("-e");
  if (options.one_k) result.transfer.argv.push_back("-k");
  result.transfer.argv.push_back("--");
  result.transfer.argv.insert(result.transfer.argv.end(), files.begin(), files.end());
  return result;
}

}  // namespace paxly
