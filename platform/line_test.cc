#include "platform/line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/fake_line.h"
#include "platform/serial_speed.h"
#include "platform/telnet_filter.h"

namespace paxly {
namespace {

using namespace std::chrono_literals;

// Reads what the peer received, waiting up to a generous deadline for `want` bytes.
std::string ReadPeer(int fd, std::size_t want, int timeout_ms = 5000) {
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (got.size() < want && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void WritePeer(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

class SocketLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  std::unique_ptr<Line> Open(const std::string& suffix = "", LineOptions options = {}) {
    return OpenLine("fd:" + std::to_string(fds_[0]) + suffix, options);
  }
  int peer() const { return fds_[1]; }
  int fds_[2] = {-1, -1};
};

TEST_F(SocketLineTest, BytesBothWaysExactlyAndEmptyReadGives255) {
  auto line = Open();
  line->Send(std::string("\x1b[0;1;33;44mHi\xfe\r\n", 16));
  EXPECT_EQ(ReadPeer(peer(), 16), std::string("\x1b[0;1;33;44mHi\xfe\r\n", 16));
  EXPECT_EQ(line->ReadByte(), 255);
  WritePeer(peer(), std::string("a\0b", 3));
  EXPECT_EQ(line->WaitForByte(5s), 'a');
  EXPECT_EQ(line->WaitForByte(5s), 0);
  EXPECT_EQ(line->BufferedCount(), 1u);
  EXPECT_EQ(line->ReadByte(), 'b');
}

TEST_F(SocketLineTest, WaitForByteTimesOutWithMinusOne) {
  auto line = Open();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line->WaitForByte(200ms), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
  EXPECT_TRUE(line->CarrierPresent());
}

TEST_F(SocketLineTest, AFloodKeepsTheFirst1023Bytes) {
  auto line = Open();
  std::string flood(3000, 'z');
  flood.replace(0, 3, "abc");
  WritePeer(peer(), flood);
  // Let the bytes reach our side of the socket before pumping.
  pollfd p{fds_[0], POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(line->BufferedCount(), 1023u);
  EXPECT_EQ(line->ReadByte(), 'a');
  EXPECT_EQ(line->ReadByte(), 'b');
}

TEST_F(SocketLineTest, XoffHoldsOutputUntilAnyByteAndNeitherReachesTheReader) {
  auto line = Open();
  WritePeer(peer(), "\x13");
  std::thread door([&] { line->Send("after"); });
  // Nothing may arrive while paused.
  EXPECT_EQ(ReadPeer(peer(), 1, 300), "");
  WritePeer(peer(), "k");
  EXPECT_EQ(ReadPeer(peer(), 5), "after");
  door.join();
  EXPECT_EQ(line->ReadByte(), 'k');
  EXPECT_EQ(line->ReadByte(), 255);
}

// A send skips its look for XOFF only just after a look found the line empty; an XOFF that
// came after that look and before the send, a few milliseconds on, still holds it.
TEST_F(SocketLineTest, XoffThatCameAfterTheLastLookStillHoldsTheNextSend) {
  auto line = Open();
  line->Pump();
  WritePeer(peer(), "\x13");
  std::this_thread::sleep_for(5ms);
  std::thread door([&] { line->Send("after"); });
  EXPECT_EQ(ReadPeer(peer(), 1, 300), "");
  WritePeer(peer(), "k");
  EXPECT_EQ(ReadPeer(peer(), 5), "after");
  door.join();
}

// One budget per visit: when no byte could be sent for the whole allowance the caller is
// gone. The carrier is then lost for good and every later send returns at once, so a caller
// who never reads (or sends XOFF and never XON) cannot hold the node send after send.
TEST(SendBudgetTest, AStreamThatTakesNothingForTheAllowanceIsALostCarrier) {
  struct Case {
    const char* name;
    // Opens a line name whose far end never reads; `keep` holds descriptors to close.
    std::function<std::string(std::vector<int>& keep)> open;
  };
  const Case cases[] = {
      {"a socket with a small buffer",
       [](std::vector<int>& keep) {
         int fds[2];
         EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
         int small = 4096;
         setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
         setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
         keep = {fds[0], fds[1]};
         return "fd:" + std::to_string(fds[0]);
       }},
      {"a pipe",
       [](std::vector<int>& keep) {
         int fds[2];
         EXPECT_EQ(pipe(fds), 0);
         keep = {fds[0], fds[1]};
         return "fd:" + std::to_string(fds[1]);
       }},
      {"a pseudo-terminal",
       [](std::vector<int>& keep) {
         int master = -1, slave = -1;
         EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
         keep = {master, slave};
         return "fd:" + std::to_string(slave);
       }},
      {"XOFF and never XON",
       [](std::vector<int>& keep) {
         int fds[2];
         EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
         keep = {fds[0], fds[1]};
         WritePeer(fds[1], "\x13");
         return "fd:" + std::to_string(fds[0]);
       }},
  };
  constexpr auto kHold = 200ms;
  constexpr int kLaterSends = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> keep;
    LineOptions options;
    options.send_hold = kHold;
    {
      auto line = OpenLine(c.open(keep), options);
      const std::string screen(1 << 20, 's');
      line->Send(screen);
      EXPECT_FALSE(line->CarrierPresent());
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kLaterSends; ++i) line->Send(screen.substr(0, 2000));
      // Each would otherwise wait its own allowance: 20 x 200 ms.
      EXPECT_LT(std::chrono::steady_clock::now() - start, kHold * kLaterSends / 4);
      EXPECT_FALSE(line->CarrierPresent());
    }
    for (int fd : keep) close(fd);
  }
}

// SIGTERM ends a send held by XOFF at once; what is left is dropped.
TEST_F(SocketLineTest, TerminateEndsAHeldSendAtOnce) {
  SignalFlags flags;
  InstallSignalHandlers(flags);
  LineOptions options;
  options.signals = &flags;
  auto line = Open("", options);
  WritePeer(peer(), "\x13");
  std::thread door([&] { line->Send("held"); });
  EXPECT_EQ(ReadPeer(peer(), 1, 200), "");
  kill(getpid(), SIGTERM);
  door.join();  // without the signal seen: two minutes
  EXPECT_TRUE(line->CarrierPresent()) << "an end in order, not a lost caller";
  RestoreDefaultSignals();
  DrainSignalWake();
}

// The allowance is for a stream that takes nothing: a long text to a slow reader that keeps
// taking bytes (a repaint at a low speed) goes out whole however long it takes in all.
TEST_F(SocketLineTest, ASlowReaderThatKeepsTakingGetsALongSendWhole) {
  int small = 4096;
  ASSERT_EQ(setsockopt(fds_[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  ASSERT_EQ(setsockopt(peer(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
  LineOptions options;
  options.send_hold = 200ms;
  auto line = Open("", options);
  std::string text(256 * 1024, 'r');
  std::string got;
  std::atomic<bool> sent{false};
  std::thread reader([&] {
    for (;;) {
      std::this_thread::sleep_for(20ms);
      char buf[8192];
      ssize_t n = ::recv(peer(), buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      if (n <= 0 && sent) return;  // the send is over and nothing more is coming
    }
  });
  auto start = std::chrono::steady_clock::now();
  line->Send(text);
  sent = true;
  reader.join();
  EXPECT_GT(std::chrono::steady_clock::now() - start, options.send_hold);  // the case shown
  EXPECT_EQ(got.size(), text.size());
}

TEST_F(SocketLineTest, OneSendIsOneWriteEvenWhenLong) {
  auto line = Open();
  std::string text(6000, 'q');
  line->Send(text);
  EXPECT_EQ(ReadPeer(peer(), text.size()), text);
}

TEST_F(SocketLineTest, PeerClosingDropsTheCarrierForGood) {
  auto line = Open();
  EXPECT_TRUE(line->CarrierPresent());
  WritePeer(peer(), "x");
  close(fds_[1]);
  fds_[1] = -1;
  // A read that comes back short takes no second look: the hang-up right behind the byte is
  // seen on the next one.
  line->Pump();
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_EQ(line->ReadByte(), 'x');  // what arrived before the hang-up is still read
  EXPECT_EQ(line->WaitForByte(5s), -1);
  line->Send("nobody");  // must not raise SIGPIPE or block
  EXPECT_FALSE(line->CarrierPresent());
}

TEST_F(SocketLineTest, LoweringDtrShutsTheSocketDown) {
  auto line = Open();
  line->SetDtr(false);
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_EQ(ReadPeer(peer(), 1, 2000), "");  // the peer sees EOF
  char c;
  EXPECT_EQ(::read(peer(), &c, 1), 0);
  line->SetDtr(true);  // harmless
}

TEST_F(SocketLineTest, HangupSignalFlagIsALostCarrier) {
  SignalFlags flags;
  LineOptions options;
  options.signals = &flags;
  auto line = Open("", options);
  EXPECT_TRUE(line->CarrierPresent());
  flags.hangup = 1;
  EXPECT_FALSE(line->CarrierPresent());
}

constexpr char kTelnetStart[] = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03";  // WILL ECHO, WILL SGA, DO SGA

TEST_F(SocketLineTest, TelnetFilterAnswersStripsAndDoublesOnTheWire) {
  auto line = Open(",telnet");
  EXPECT_TRUE(line->Telnet());
  WritePeer(peer(), "\xff\xfd\x18" "a\r");  // IAC DO TERMINAL-TYPE
  EXPECT_EQ(line->WaitForByte(5s), 'a');
  EXPECT_EQ(ReadPeer(peer(), 12), std::string(kTelnetStart) + "\xff\xfc\x18");  // ... WONT
  WritePeer(peer(), std::string("\0b", 2));         // the NUL of CR NUL, split off
  EXPECT_EQ(line->WaitForByte(5s), '\r');
  EXPECT_EQ(line->WaitForByte(5s), 'b');
  line->Send("\xff");
  EXPECT_EQ(ReadPeer(peer(), 2), "\xff\xff");
}

// A flood of negotiations (about 20 MB of DO ECHO / DONT ECHO) while the door sends text full
// of 0xFF: no crash, and every answer lands whole between the door's bytes, never inside a
// doubled 0xFF, so the peer decodes exactly the text that was sent.
TEST_F(SocketLineTest, TelnetNegotiationFloodIsAnsweredBetweenSends) {
  auto line = Open(",telnet");
  constexpr std::size_t kFloodBytes = 20u << 20;
  const std::string pair = "\xff\xfd\x01\xff\xfe\x01";  // IAC DO ECHO, IAC DONT ECHO
  std::atomic<bool> flooded{false};
  std::thread flood([&] {
    std::string block;
    for (int i = 0; i < 4096 / 6; ++i) block += pair;
    for (std::size_t sent = 0; sent < kFloodBytes; sent += block.size()) {
      std::size_t done = 0;
      while (done < block.size()) {
        ssize_t n = ::send(peer(), block.data() + done, block.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
      }
    }
    WritePeer(peer(), "z");
    flooded = true;
  });
  std::string received;
  std::atomic<bool> done_reading{false};
  std::thread reader([&] {
    while (!done_reading) {
      pollfd p{peer(), POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[65536];
      ssize_t n = ::recv(peer(), buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) received.append(buf, static_cast<std::size_t>(n));
    }
  });
  const std::string text = "\xff\xff\xff" "A";
  std::string sent_text;
  int key = -1;
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (key != 'z' && std::chrono::steady_clock::now() < until) {
    line->Send(text);
    sent_text += text;
    key = line->WaitForByte(1ms);
  }
  flood.join();
  EXPECT_TRUE(flooded);
  EXPECT_EQ(key, 'z');
  EXPECT_TRUE(line->CarrierPresent());
  line->Send("end");
  sent_text += "end";
  const auto reading_until = std::chrono::steady_clock::now() + 10s;
  while (!received.ends_with("end") && std::chrono::steady_clock::now() < reading_until) {
    std::this_thread::sleep_for(10ms);
  }
  done_reading = true;
  reader.join();
  TelnetFilter peer_side;
  std::string data, answers;
  peer_side.Decode(received, data, answers);
  EXPECT_EQ(data.size(), sent_text.size());
  EXPECT_TRUE(data == sent_text) << "an answer broke into the text";
}

TEST(OpenLineTest, BadSpecsAreReportedNotCrashed) {
  for (const char* line_name : {"", "fd:", "fd:x", "fd:-1", "fd:987", "tcp:", "tcp:host",
                           "tcp:127.0.0.1:", "unix:", "bogus", "/nonexistent/tty", "/dev/null",
                           "stdio,telnetx"}) {
    SCOPED_TRACE(line_name);
    EXPECT_THROW(OpenLine(line_name), LineError);
  }
}

// fd:N is only a descriptor the BBS handed over: not one that is not open, nor one the door
// opened itself (close-on-exec, as the signal pipe), nor a regular file or a directory. The
// refusal names the line.
TEST(OpenLineTest, DescriptorsThatAreNoLineAreRefusedByName) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);  // what the door opens for itself
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "paxly-line-file";
  int regular = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  int directory = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(regular, 0);
  ASSERT_GE(directory, 0);
  int free_number = ::dup(regular);
  ::close(free_number);
  for (int fd : {fds[0], regular, directory, free_number}) {
    const std::string name = "fd:" + std::to_string(fd);
    SCOPED_TRACE(name);
    try {
      OpenLine(name);
      ADD_FAILURE() << "opened";
    } catch (const LineError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  ::close(fds[0]);
  ::close(fds[1]);
  ::close(regular);
  ::close(directory);
  std::filesystem::remove(file);
}

// The socket or descriptor the BBS handed over is given back as it came: TCP_NODELAY as the
// BBS set it (on or off), and the descriptor's flags (a pipe or a terminal is non-blocking
// only for each write of the door's).
TEST(OpenLineTest, TheDescriptorIsLeftAsTheBbsSetIt) {
  for (int nodelay : {1, 0}) {
    SCOPED_TRACE(nodelay);
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 1), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    int caller = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    int door = accept(server, nullptr, nullptr);
    ASSERT_EQ(setsockopt(door, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay), 0);
    const int flags = fcntl(door, F_GETFL);
    {
      auto line = OpenLine("fd:" + std::to_string(door));
      line->Send("menu");
      line->SetDtr(true);
    }
    int now = -1;
    socklen_t size = sizeof now;
    ASSERT_EQ(getsockopt(door, IPPROTO_TCP, TCP_NODELAY, &now, &size), 0);
    EXPECT_EQ(now != 0, nodelay != 0);
    EXPECT_EQ(fcntl(door, F_GETFL), flags);
    close(door);
    close(caller);
    close(server);
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int flags = fcntl(fds[1], F_GETFL);
  {
    auto line = OpenLine("fd:" + std::to_string(fds[1]));
    line->Send("menu");
  }
  EXPECT_EQ(fcntl(fds[1], F_GETFL), flags);
  close(fds[0]);
  close(fds[1]);
}

TEST(OpenLineTest, TcpConnectsBackToTheBbs) {
  int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  listen(server, 1);
  auto line = OpenLine("tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  line->Send("hi");
  EXPECT_EQ(ReadPeer(peer, 2), "hi");
  WritePeer(peer, "k");
  EXPECT_EQ(line->WaitForByte(5s), 'k');
  close(peer);
  EXPECT_FALSE(line->CarrierPresent());
  close(server);
}

TEST(OpenLineTest, UnixSocketConnects) {
  auto dir = std::filesystem::temp_directory_path() / ("paxly_line_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "bbs.sock").string();
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  listen(server, 1);
  auto line = OpenLine("unix:" + path);
  int peer = accept(server, nullptr, nullptr);
  line->Send("ok");
  EXPECT_EQ(ReadPeer(peer, 2), "ok");
  close(peer);
  close(server);
  std::filesystem::remove_all(dir);
}

// A pseudo-terminal stands in for a serial port: it has no modem lines, so its carrier is
// the stream's own hang-up.
TEST(OpenLineTest, PseudoTerminalAsASerialDevice) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  auto line = OpenLine(name);
  close(slave);
  line->SetLine(19200, 8, 0, 1);
  line->Send("AT\r");
  EXPECT_EQ(ReadPeer(master, 3), "AT\r");  // raw: no CR translation
  WritePeer(master, "\r\x03");
  EXPECT_EQ(line->WaitForByte(5s), '\r');
  EXPECT_EQ(line->WaitForByte(5s), 3);  // raw: ^C is a byte, not a signal
  EXPECT_TRUE(line->CarrierPresent());
  close(master);
  EXPECT_FALSE(line->CarrierPresent());
}

// A speed with a termios constant and speeds without one (the modem rates between them) are
// all set; nothing is said to the sysop when the port takes them.
TEST(OpenLineTest, SerialSpeedsWithAndWithoutATermiosConstant) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::vector<std::string> notices;
  LineOptions options;
  options.notice = [&](const std::string& text) { notices.push_back(text); };
  auto line = OpenLine(name, options);
  for (long speed : {19200L, 14400L, 28800L, 33600L, 57600L}) {
    SCOPED_TRACE(speed);
    line->SetLine(speed, 8, 0, 1);
    EXPECT_EQ(SerialOutputSpeed(slave), static_cast<unsigned>(speed));
  }
  EXPECT_TRUE(notices.empty());
  line->SetLine(0, 8, 0, 1);  // 0: left as it is
  EXPECT_EQ(SerialOutputSpeed(slave), 57600u);
  close(slave);
  close(master);
}

// A descriptor that is a terminal (DOOR32.SYS handing over the caller's pty) is raw while
// the door holds it, as stdio is: cooked, keys would wait for Enter and CR would turn to LF.
TEST(OpenLineTest, TerminalDescriptorIsRawWhileOpenAndRestoredAfter) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    auto line = OpenLine("fd:" + std::to_string(slave));
    WritePeer(master, "a\r");
    EXPECT_EQ(line->WaitForByte(5s), 'a');
    EXPECT_EQ(line->WaitForByte(5s), '\r');
    line->Send("x\n");
    EXPECT_EQ(ReadPeer(master, 2), "x\n");  // no echo of the keys, no CR added
  }
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  for (int fd : {master, slave}) close(fd);
}

// A driver run on a caller's terminal talks to the door through a socket, unfiltered, so
// that its flush of the line as it ends (sz's) cannot discard bytes the caller has not read
// yet; a serial device opened by path stays the driver's own (speed, modem lines). The
// driver says which it got, echoes a key and ends with bytes a filter would change.
TEST(OpenLineTest, ADriverOnATerminalIsRelayedOnASerialDeviceItOwnsTheLine) {
  const std::vector<std::string> driver = {
      "/bin/sh", "-c", "if [ -t 0 ] || [ -t 1 ]; then printf T; else printf S; fi; "
                       "head -c 1; printf '\\377\\rOO'"};
  struct Case {
    const char* name;
    bool by_path;
    std::string expected;
  };
  for (const Case& c : {Case{"fd:N", false, "Sk\xFF\rOO"}, Case{"device path", true, "Tk\xFF\rOO"}}) {
    SCOPED_TRACE(c.name);
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    auto line = OpenLine(c.by_path ? std::string(name) : "fd:" + std::to_string(slave));
    WritePeer(master, "k");
    const ProcessStatus status = line->RunOnLine(driver, CurrentEnvironment(), -1);
    EXPECT_TRUE(status.Succeeded()) << status.error;
    EXPECT_EQ(ReadPeer(master, c.expected.size(), 2000), c.expected);
    EXPECT_TRUE(line->CarrierPresent());
    line.reset();
    for (int fd : {master, slave}) close(fd);
  }
}

TEST(OpenLineTest, IsSocketOrTerminal) {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_TRUE(IsSocketOrTerminal(sv[0]));
  EXPECT_FALSE(IsSocketOrTerminal(p[0]));
  EXPECT_FALSE(IsSocketOrTerminal(-1));
  EXPECT_FALSE(IsSocketOrTerminal(9999));
  for (int fd : {sv[0], sv[1], p[0], p[1]}) close(fd);
}

// stdio on a terminal: raw while the line is open, the sysop's settings back afterwards.
// Runs in a child so that the test program's own standard input and output stay as they are.
TEST(OpenLineTest, StdioOnATerminalIsRawWhileOpenAndRestoredAfter) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, 0);
    dup2(slave, 1);
    char c;
    {
      auto line = OpenLine("stdio");
      (void)!write(done[1], "o", 1);
      (void)!read(go[0], &c, 1);
    }
    (void)!write(done[1], "c", 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(done[0], &c, 1), 1);
  termios during{};
  tcgetattr(slave, &during);
  EXPECT_FALSE(during.c_lflag & ICANON);
  EXPECT_FALSE(during.c_lflag & ECHO);
  EXPECT_FALSE(during.c_oflag & OPOST);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  ASSERT_EQ(read(done[0], &c, 1), 1);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  int status = 0;
  waitpid(pid, &status, 0);
  for (int fd : {master, slave, go[0], go[1], done[0], done[1]}) close(fd);
}

// stdio on pipes: input from standard input, output to standard output, EOF is a lost
// carrier. In a child, for the same reason as above.
TEST(OpenLineTest, StdioReadsInputWritesOutputAndEofDropsTheCarrier) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    auto line = OpenLine("stdio");
    int first = line->WaitForByte(10s);
    line->Send(std::string("echo:") + static_cast<char>(first));
    int second = line->WaitForByte(10s);  // -1: the writer closed its end
    _exit(second == -1 && !line->CarrierPresent() ? 0 : 1);
  }
  close(in[0]);
  close(out[1]);
  WritePeer(in[1], "z");
  EXPECT_EQ(ReadPeer(out[0], 6), "echo:z");
  close(in[1]);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(out[0]);
}

TEST(SendModemStringTest, PausesControlCharactersAndTiming) {
  FakeClock clock;
  FakeLine line(&clock);
  SendModemString(line, clock, "~~~+++~~~ATH0^M");
  EXPECT_EQ(line.Sent(), "+++ATH0\r");
  // six half-second pauses and 50 ms after each of the 14 characters read (^M counts once)
  EXPECT_EQ(clock.TotalSlept(), 3000ms + 14 * 50ms);
  FakeLine tail(&clock);
  SendModemString(tail, clock, "AT^");
  EXPECT_EQ(tail.Sent(), "AT");
}

}  // namespace
}  // namespace paxly
