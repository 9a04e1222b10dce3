// Real transfers: paxdsz on one end of a socketpair, lrzsz's receiver on the other, the
// received file compared byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tools/test_process.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;
using testing::ProgramCall;
using testing::RunJoined;

// The size is also the seed, so a given size yields the same bytes on every run and a failed
// transfer can be repeated. The cast keeps the low eight bits, so control characters, LF and 0xFF
// can all turn up in the data.
std::string RandomBytes(std::size_t size) {
  std::mt19937 random(size);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A file that was never received reads as an empty string, so the comparisons below fail on it
// without a separate check for existence.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own directory with a "door" side holding the source and a "caller" side
// where the receiver runs. Both may use the same file name without the receiver writing over the
// source.
class PaxdszTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("paxdsz_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An interrupted run may have left files here, and an old received file could pass for a new
    // one.
    fs::remove_all(root_);
    fs::create_directories(root_ / "door");
    fs::create_directories(root_ / "caller");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path WriteSource(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / "door" / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Puts the driver's path in front of the arguments, then runs both programs on one socketpair.
  // In the result, first_status belongs to paxdsz, or to the lrzsz sender that replaced it, and
  // second_status to the receiver.
  testing::PairResult Send(std::vector<std::string> door_args,
                           std::vector<std::string> receiver) {
    door_args.insert(door_args.begin(), PAXDSZ_PATH);
    return RunJoined(ProgramCall{door_args, root_ / "door"},
                     ProgramCall{std::move(receiver), root_ / "caller"},
                     std::chrono::seconds(60));
  }

  fs::path root_;
};

TEST_F(PaxdszTransfer, ZmodemAndYmodemDeliverTheFileByteForByte) {
  struct Case {
    std::vector<std::string> command;
    const char* receiver;
  };
  const Case cases[] = {
      {{"port", "2", "pB4096", "sz", "-m"}, "rz"},
      {{"port", "2", "pB4096", "sb", "-k"}, "rb"},
  };
  for (const Case& c : cases) {
    const std::string bytes = RandomBytes(70001);
    // The blank in the name also checks that the path travels as one argument and that the
    // receiver restores the name it was sent.
    const fs::path source = WriteSource("demo file.zip", bytes);
    std::vector<std::string> args = c.command;
    args.push_back(source.string());
    const testing::PairResult result = Send(args, {c.receiver, "-q"});
    ASSERT_TRUE(result.first_status.has_value()) << c.receiver << ": paxdsz did not end";
    EXPECT_EQ(*result.first_status, 0) << c.receiver;
    EXPECT_EQ(result.second_status, 0) << c.receiver;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing 70001 bytes of binary data.
    EXPECT_TRUE(ReadAll(root_ / "caller" / "demo file.zip") == bytes) << c.receiver;
    // Both cases send the same bytes under the same name, so a file left by rz would let a failed
    // rb pass.
    fs::remove(root_ / "caller" / "demo file.zip");
  }
}

// A board such as ENiGMA½ turns every LF the door sends into CR LF. With PAXLY_BOARD_CRLF
// set, Zmodem escapes its control characters and the file still arrives byte for byte
// through such a relay; without it the relay breaks the transfer.
TEST_F(PaxdszTransfer, ZmodemThroughABoardThatTurnsLfIntoCrLf) {
  std::string bytes = RandomBytes(40000);
  // Indexes 0, 97, up to 39964 make at least 413 LFs, so an unescaped stream is sure to be
  // altered.
  for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = '\n';  // plenty of LFs
  const fs::path source = WriteSource("lines.bin", bytes);
  // Keeps no state between calls, so it does not matter where the relay's reads cut the stream:
  // "a\nb" becomes "a\r\nb" whole or in pieces.
  const auto lf_to_crlf = [](std::string_view in) {
    std::string out;
    for (char c : in) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "PAXLY_BOARD_CRLF=1" : "not set");
    // The escaped round runs first and leaves a good copy, which would make the unescaped round
    // look successful.
    fs::remove(root_ / "caller" / "lines.bin");
    testing::SocketEnds door = testing::MakeSocketPair();
    testing::SocketEnds caller = testing::MakeSocketPair();
    // The variable is set to "0" rather than left out, because a value inherited from the test's
    // own environment would otherwise still apply.
    const int sender = testing::StartProgram(
        ProgramCall{{PAXDSZ_PATH, "port", "1", "pB4096", "sz", "-m", source.string()},
                    root_ / "door"},
        door.theirs, {{"PAXLY_BOARD_CRLF", escape ? "1" : "0"}});
    const int receiver =
        testing::StartProgram(ProgramCall{{"rz", "-q", "-y"}, root_ / "caller"}, caller.theirs);
    // The programs hold their own copies by now. While the test kept these open, the relay would
    // not see the end of the stream when a program exits.
    testing::CloseDescriptor(door.theirs);
    testing::CloseDescriptor(caller.theirs);
    testing::Relay(door.ours, caller.ours, lf_to_crlf, std::chrono::seconds(30));
    const std::optional<int> sent = testing::WaitProgram(sender, std::chrono::seconds(30));
    const std::optional<int> received = testing::WaitProgram(receiver, std::chrono::seconds(30));
    testing::CloseDescriptor(door.ours);
    testing::CloseDescriptor(caller.ours);
    if (escape) {
      EXPECT_EQ(sent, 0);
      EXPECT_EQ(received, 0);
      EXPECT_TRUE(ReadAll(root_ / "caller" / "lines.bin") == bytes);
    } else {
      // How the transfer breaks is left open: a failed or killed receiver is enough, and so is a
      // wrong file.
      EXPECT_FALSE(received == 0 && ReadAll(root_ / "caller" / "lines.bin") == bytes)
          << "the relay should have broken an unescaped transfer";
    }
  }
}

// Xmodem carries no file length, so the last block arrives filled up: 5000 bytes in blocks of 1024
// take five blocks, 5120 bytes, of which 120 are padding.
TEST_F(PaxdszTransfer, OneKXmodemDeliversTheFileAndOnlyPadsTheLastBlock) {
  const std::string bytes = RandomBytes(5000);
  const fs::path source = WriteSource("x.bin", bytes);
  // Xmodem sends no file name either, so rx is told what to call the file.
  const testing::PairResult result =
      Send({"port", "1", "pB4096", "sx", "-k", source.string()}, {"rx", "-q", "got.bin"});
  EXPECT_EQ(result.first_status, 0);
  EXPECT_EQ(result.second_status, 0);
  const std::string got = ReadAll(root_ / "caller" / "got.bin");
  ASSERT_GE(got.size(), bytes.size());
  EXPECT_TRUE(got.compare(0, bytes.size(), bytes) == 0);
  EXPECT_LT(got.size() - bytes.size(), 1024u);
  // The search starts right after the real data, so npos means that everything there is the pad
  // byte, or that nothing follows.
  EXPECT_EQ(got.find_first_not_of('\x1a', bytes.size()), std::string::npos);
}

// Both refusals happen before paxdsz replaces itself with lrzsz, so no receiver is needed and
// "true" just fills the other end. The parser rejects "-c" with status 2; the path that does not
// exist passes the parser and fails the file check with status 1.
TEST_F(PaxdszTransfer, RefusalsEndWithTheirOwnStatus) {
  const testing::PairResult unknown =
      RunJoined(ProgramCall{{PAXDSZ_PATH, "port", "1", "sz", "-c", "touch", "x"}, root_},
                ProgramCall{{"true"}, root_}, std::chrono::seconds(30));
  EXPECT_EQ(unknown.first_status, 2);
  const testing::PairResult missing =
      RunJoined(ProgramCall{{PAXDSZ_PATH, "port", "1", "sz", "-m", (root_ / "nope").string()},
                            root_},
                ProgramCall{{"true"}, root_}, std::chrono::seconds(30));
  EXPECT_EQ(missing.first_status, 1);
}

}  // namespace
}  // namespace paxly
