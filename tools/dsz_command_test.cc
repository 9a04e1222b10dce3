#include "tools/dsz_command.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

struct Accepted {
  const char* command;
  const char* call;
};

TEST(DszCommand, EveryCommandOfTheProtocolMenuBecomesAnLrzszCall) {
  const Accepted cases[] = {
      {"port 2 pB4096 sz -m /srv/a.zip", "sz -b -- /srv/a.zip"},
      {"port 1 pB4096 sx /srv/a.zip", "sx -- /srv/a.zip"},
      {"port 1 pB4096 sx -k /srv/a.zip", "sx -k -- /srv/a.zip"},
      {"port 1 pB4096 sx -k -g /srv/a.zip", "sx -k -- /srv/a.zip"},
      {"port 3 pB4096 sb -k /srv/a.zip", "sb -k -- /srv/a.zip"},
      {"PORT 3 PB4096 SZ -M /srv/a.zip", "sz -b -- /srv/a.zip"},
      {"sz /srv/a.zip /srv/b.zip", "sz -b -- /srv/a.zip /srv/b.zip"},
  };
  for (const Accepted& c : cases) {
    const DszParse parse = ParseDszCommand(Words(c.command));
    ASSERT_TRUE(parse.ok) << c.command << ": " << parse.error;
    EXPECT_EQ(Joined(parse.transfer.argv), c.call) << c.command;
    EXPECT_EQ(parse.transfer.program, parse.transfer.argv.front());
  }
}

// For a board that turns LF into CR LF only Zmodem can escape its control characters.
TEST(DszCommand, EscapingControlsAddsMinusEToZmodemOnly) {
  EXPECT_EQ(Joined(ParseDszCommand(Words("port 2 pB4096 sz -m /a"), true).transfer.argv),
            "sz -b -e -- /a");
  EXPECT_EQ(Joined(ParseDszCommand(Words("port 2 pB4096 sb -k /a"), true).transfer.argv),
            "sb -k -- /a");
  for (const char* on : {"1", "yes", "Y", "TRUE", "on"}) EXPECT_TRUE(SettingOn(on)) << on;
  for (const char* off : {"", "0", "no", "2"}) EXPECT_FALSE(SettingOn(off)) << off;
  EXPECT_FALSE(SettingOn(nullptr));
}

TEST(DszCommand, AFileNameWithBlanksOrALeadingDashStaysOneFileArgument) {
  DszParse parse = ParseDszCommand({"port", "1", "sz", "-m", "/srv/my files/x y.zip"});
  ASSERT_TRUE(parse.ok);
  EXPECT_EQ(parse.transfer.argv.back(), "/srv/my files/x y.zip");
  // After "--" lrzsz reads every word as a file, so a name like "-c" cannot become an option.
  parse = ParseDszCommand({"sb", "-k", "/x", "-c"});
  ASSERT_TRUE(parse.ok);
  EXPECT_EQ(Joined(parse.transfer.argv), "sb -k -- /x -c");
}

TEST(DszCommand, RefusesWhatItDoesNotUnderstand) {
  const char* refused[] = {
      "",                                    // nothing at all
      "port 2 pB4096",                       // no command
      "port pB4096 sz /a",                   // port without a number
      "port 2 rz /a",                        // receiving is not offered
      "port 2 sz -c /bin/sh /a",             // lrzsz's remote command
      "port 2 sz -i reboot /a",              // and its immediate form
      "port 2 sz -k /a",                     // -k means nothing to Zmodem here
      "port 2 sb -g /a",                     // -g only with sx
      "port 2 sz -m",                        // no file
      "port 2 sx /a /b",                     // Xmodem has no batch
      "speed 2400 sz /a",                    // unknown setting
  };
  for (const char* text : refused) {
    const DszParse parse = ParseDszCommand(Words(text));
    EXPECT_FALSE(parse.ok) << text;
    EXPECT_FALSE(parse.error.empty()) << text;
  }
  EXPECT_FALSE(ParseDszCommand(std::vector<std::string>(kMaxDszArguments + 1, "sz")).ok);
}

}  // namespace
}  // namespace paxly
